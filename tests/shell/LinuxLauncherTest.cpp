// The Linux launcher on real child processes started by the test itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/Linux/ProcessLauncher.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the launcher with real shells that report through files in a temporary folder. The started
// programs are detached, so a test cannot wait for them directly and has to poll for what they
// leave behind.
class LinuxLauncher : public ::testing::Test {
protected:
    // Waits (bounded) until `path` holds a whole line and returns the file's content.
    std::string waitForFile(const fs::path& path) {
        // Up to 200 tries with 10 ms between them, about two seconds. The shell creates the file
        // before it writes to it, so a file that exists but has no newline yet is read again; when
        // time runs out the result is empty.
        for (int i = 0; i < 200; ++i) {
            std::ifstream file(path);
            std::stringstream content;
            content << file.rdbuf();
            if (content.str().find('\n') != std::string::npos) return content.str();
            std::this_thread::sleep_for(10ms);
        }
        return {};
    }

    // Must stay declared before folder, which is initialised from it.
    testing::TempFolder temp;
    const fs::path folder = temp.path();
    LinuxProcessLauncher launcher;
};

TEST_F(LinuxLauncher, PassesArgumentsUnchanged) {
    const fs::path out = folder / "args";
    // The "sh" after the script becomes $0, so the arguments proper start at "two words". "$*"
    // joins the three with blanks, and the empty one shows as two blanks in a row; printf then
    // repeats its format for the count and for each argument.
    ASSERT_FALSE(launcher
                     .startDetached("sh", {"-c", "printf '[%s]\\n' \"$*\" \"$#\" \"$@\" > " + out.string(), "sh",
                                           "two words", "", "x'y\""})
                     .has_value());
    EXPECT_EQ(waitForFile(out), "[two words  x'y\"]\n[3]\n[two words]\n[]\n[x'y\"]\n");
}

TEST_F(LinuxLauncher, StreamsOfADetachedProgramAreTheNullDevice) {
    const fs::path out = folder / "streams";
    // The lines go to a .tmp file that is then renamed, because waitForFile returns at the first
    // newline and could otherwise see one line of three. $$ still names the outer shell inside
    // $(...), whose own output is a pipe.
    ASSERT_FALSE(launcher
                     .startDetached("sh", {"-c",
                                           "a=$(readlink /proc/$$/fd/0); b=$(readlink /proc/$$/fd/1); "
                                           "c=$(readlink /proc/$$/fd/2); printf '%s\\n' \"$a\" \"$b\" "
                                           "\"$c\" > " +
                                               out.string() + ".tmp; mv " + out.string() + ".tmp " + out.string()})
                     .has_value());
    std::string seen = waitForFile(out);
    EXPECT_EQ(seen, "/dev/null\n/dev/null\n/dev/null\n");
}

TEST_F(LinuxLauncher, AProgramThatEndsLeavesNoZombie) {
    const fs::path out = folder / "pid";
    ASSERT_FALSE(launcher.startDetached("sh", {"-c", "echo $$ > " + out.string()}).has_value());
    std::string pid = waitForFile(out);
    ASSERT_FALSE(pid.empty());
    // Drops the newline that echo wrote, so the number can be used as a folder name under /proc.
    pid.pop_back();
    const fs::path entry = fs::path("/proc") / pid;
    bool gone = false;
    // An ended process keeps its /proc entry until its parent reaps it, so the entry going away
    // within about three seconds shows that it was reaped.
    for (int i = 0; i < 300 && !gone; ++i) {
        gone = !fs::exists(entry);
        if (!gone) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(gone) << "process " << pid << " is still listed after it ended";
}

TEST_F(LinuxLauncher, AMissingProgramIsAFailureWithItsName) {
    auto error = launcher.startDetached((folder / "no-such-program").string(), {});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("no-such-program"), std::string::npos);
    // The message has to carry the system's reason as well as the program's name.
    EXPECT_NE(error->find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
