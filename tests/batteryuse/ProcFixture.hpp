#pragma once
// A fake /proc and /sys for the process sampler: the user's processes with their CPU
// ticks, wake-ups and GPU files, the machine's totals, and the GPUs of a hybrid laptop.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "optimizer/ProcTree.hpp"
#include "support/TempFolder.hpp"

namespace quorvane::testing {

struct ProcEntry {
    int pid = 0;
    std::string name;
    long ticks = 0;  // utime; stime stays 0
    long started = 1000;
    unsigned uid = ::getuid();
    long wakeups = 0;
    unsigned long flags = 4194304;
    char state = 'S';
};

class ProcFixture {
public:
    std::string procRoot() const { return proc_.path().string(); }
    std::string sysRoot() const { return sys_.path().string(); }

    void put(const ProcEntry& process) const {
        const std::string at = std::to_string(process.pid) + "/";
        std::string stat = statLine(process.pid, process.name, process.ticks, 0, process.started, process.flags);
        stat[stat.find(") S ") + 2] = process.state;
        proc_.write(at + "stat", stat);
        proc_.write(at + "status", statusText(process.name, process.uid));
        proc_.write(at + "comm", process.name + "\n");
        proc_.write(at + "cmdline", "/usr/bin/" + process.name + std::string(1, '\0'));
        proc_.write(at + "schedstat", "123456 7890 " + std::to_string(process.wakeups) + "\n");
        std::filesystem::create_directories(proc_.path() / at / "fd");
    }
    // A process folder gone, as when the program ended.
    void remove(int pid) const { std::filesystem::remove_all(proc_.path() / std::to_string(pid)); }

    // Descriptor `fd` of `pid` open on `node` (renderD128, card1), with its fdinfo text.
    void openGpuFile(int pid, int fd, const std::string& node, const std::string& fdinfo) const {
        const auto folder = proc_.path() / std::to_string(pid);
        std::filesystem::create_directories(folder / "fd");
        std::filesystem::create_symlink("/dev/dri/" + node, folder / "fd" / std::to_string(fd));
        proc_.write(std::to_string(pid) + "/fdinfo/" + std::to_string(fd), fdinfo);
    }
    void openOtherFile(int pid, int fd, const std::string& target) const {
        std::filesystem::create_symlink(target, proc_.path() / std::to_string(pid) / "fd" / std::to_string(fd));
    }

    // The first line of /proc/stat, in ticks.
    void machine(long busyTicks, long idleTicks) const {
        proc_.write("stat", "cpu  " + std::to_string(busyTicks) + " 0 0 " + std::to_string(idleTicks) +
                                " 0 0 0 0 0 0\ncpu0 0 0 0 0 0 0 0 0 0 0\n");
    }

    // A GPU `card` with its nodes; boot_vga absent when `bootVga` is empty.
    void gpu(const std::string& card, const std::string& bootVga, const std::string& runtimeStatus,
             const std::vector<std::string>& nodes) const {
        const std::string device = "class/drm/" + card + "/device/";
        if (!bootVga.empty()) sys_.write(device + "boot_vga", bootVga + "\n");
        sys_.write(device + "power/runtime_status", runtimeStatus + "\n");
        for (const auto& node : nodes) std::filesystem::create_directories(sys_.path() / (device + "drm/" + node));
    }

private:
    TempFolder proc_;
    TempFolder sys_;
};

// An fdinfo of a DRM client with the given engines' busy nanoseconds.
inline std::string drmFdinfo(int clientId, long render, long video = 0) {
    return "pos:\t0\nflags:\t02100002\ndrm-driver:\tfake\ndrm-client-id:\t" + std::to_string(clientId) +
           "\ndrm-engine-render:\t" + std::to_string(render) + " ns\ndrm-engine-video:\t" + std::to_string(video) +
           " ns\ndrm-engine-capacity-render:\t2\n";
}

}  // namespace quorvane::testing
