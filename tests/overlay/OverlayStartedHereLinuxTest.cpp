// The overlay this program started, found on the real process table after an upgrade
// replaced or removed its file while it runs. Only reads the table; the one process
// ended is the test's own child.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "Contents/Overlay/OverlayRunning/OverlayRunning.hpp"
#include "Platform/Linux/ProcessKiller.hpp"
#include "Platform/Linux/ProcessLauncher.hpp"
#include "Platform/Linux/ProcessReader.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A program that runs until it is ended, installed at `path`.
void install(const fs::path& path) {
    const fs::path fresh = path.parent_path() / "fresh.tmp";
    fs::copy_file("/bin/sleep", fresh, fs::copy_options::overwrite_existing);
    fs::permissions(fresh, fs::perms::owner_all);
    fs::rename(fresh, path);  // as a package manager puts a new version in place
}

struct UpgradeCase {
    const char* what;
    std::function<void(const fs::path&)> upgrade;
    // Whether the process is still seen to run the file at the path (a replaced file is
    // another file; a removed one cannot be compared).
    bool runsThePath;
};

TEST(OverlayStartedHereOnLinux, IsFoundAfterItsFileWasReplacedOrRemovedAndOnlyThen) {
    const UpgradeCase cases[] = {
        {"file untouched", [](const fs::path&) {}, true},
        {"file replaced by a new version", [](const fs::path& path) { install(path); }, false},
        {"file removed", [](const fs::path& path) { fs::remove(path); }, false},
    };
    for (const auto& c : cases) {
        testing::TempFolder folder;
        const fs::path program = folder.path() / "Overlay.exe";
        install(program);
        LinuxProcessLauncher launcher;
        auto started = launcher.startDetachedIdentified(program.string(), {"300"});
        ASSERT_TRUE(started.ok()) << c.what << ": " << started.error.value_or("");
        ASSERT_GT(started.value.pid, 0) << c.what;
        ASSERT_NE(started.value.started, 0u) << c.what;
        LinuxProcessReader reader;
        const ProcessHandle child{started.value.pid};
        for (int look = 0; look < 500; ++look) {  // until the child has exec'd
            auto name = reader.QueryName(child);
            if (name.ok() && name.value == "Overlay.exe") break;
            std::this_thread::sleep_for(10ms);
        }
        auto startTime = reader.QueryStartTime(child);
        ASSERT_TRUE(startTime.ok()) << c.what;
        EXPECT_EQ(startTime.value, started.value.started) << c.what << ": the launcher's start time is the reader's";

        c.upgrade(program);
        const auto runs = reader.runsExecutable(child, program.string());
        EXPECT_EQ(runs.ok() && runs.value, c.runsThePath) << c.what;

        OverlayStarts none;
        OverlayStarts ours;
        ours.remember(reader, started.value);
        const OverlayLookup found = findOverlay(reader, kOverlayProcessName, program.string(), ours);
        EXPECT_TRUE(found.found) << c.what;
        EXPECT_EQ(found.pid, started.value.pid) << c.what;
        const OverlayLookup unknown = findOverlay(reader, kOverlayProcessName, program.string(), none);
        EXPECT_EQ(unknown.found, c.runsThePath) << c.what << ": not started here";

        LinuxProcessKiller killer;
        ASSERT_FALSE(killer.forceClose({started.value})) << c.what;
        // Once the launcher has reaped it, its id names nobody, or somebody else.
        for (int look = 0; look < 500 && ours.madeHere(reader, child); ++look) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(ours.madeHere(reader, child)) << c.what << ": an ended start is not ours any more";
    }
}

}  // namespace
}  // namespace quorvane
