#pragma once
// A fake /proc tree in a temp folder, and children of the test's own for the real one.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::testing {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "quorvane-proc-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

    void write(const fs::path& relative, const std::string& content) const {
        fs::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << content;
    }

private:
    fs::path path_;
};

// The 20 fields after the command of a stat line, with the CPU and start ticks given.
inline std::string statLine(int pid, const std::string& command, long utime, long stime, long starttime) {
    return std::to_string(pid) + " (" + command + ") S 1 1 1 0 -1 4194304 0 0 0 0 " + std::to_string(utime) + " " +
           std::to_string(stime) + " 0 0 20 0 1 0 " + std::to_string(starttime) + " 1000 100\n";
}

inline std::string statusText(const std::string& name, unsigned uid) {
    return "Name:\t" + name + "\nUmask:\t0022\nState:\tS (sleeping)\nPid:\t1\nUid:\t" + std::to_string(uid) + "\t" +
           std::to_string(uid) + "\t" + std::to_string(uid) + "\t" + std::to_string(uid) + "\nGid:\t0\t0\t0\t0\n";
}

// A child process of this test, ended and reaped when it goes out of scope.
class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
    }
    // A forked copy of this test that keeps one core busy for at most `limit`.
    static Child busy(std::chrono::seconds limit) {
        Child child;
        child.pid_ = ::fork();
        if (child.pid_ == 0) {
            auto end = std::chrono::steady_clock::now() + limit;
            volatile unsigned long spins = 0;
            while (std::chrono::steady_clock::now() < end) spins = spins + 1;
            ::_exit(0);
        }
        return child;
    }
    Child(Child&& other) noexcept : pid_(other.pid_), reaped_(other.reaped_) { other.pid_ = -1; }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    // Waits (bounded) for the child's end; the signal that ended it, or 0.
    int endingSignal(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    bool running() {
        int status = 0;
        if (reaped_) return false;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
        return !reaped_;
    }

private:
    Child() = default;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

}  // namespace quorvane::testing
