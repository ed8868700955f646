// The shipped system process list: one name per line, protecting the desktop and no
// ordinary program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "Optmizer/Whitelist/CandidateRule.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

// Reads the system process list from the source tree and puts its text into a fake file system
// under the path the program uses for it. The fixture does this before each test and offers
// listed(), which asks IsNotImportantName and turns the answer round, so true means protected. One
// test checks the form of the lines; the others check names that must be protected and names that
// must stay closable.
std::string shippedList() {
    // Binary mode keeps a carriage return in the text on Windows too, where text mode would drop
    // it before the line check could see it.
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/" + kSystemProcessListPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct ShippedList : ::testing::Test {
    testing::FakePlatform fp;
    void SetUp() override { fp.files.files[kSystemProcessListPath] = shippedList(); }
    bool listed(const char* name) { return !IsNotImportantName(fp.ports(), name); }
};

TEST_F(ShippedList, HoldsOneBareNamePerLine) {
    std::istringstream lines(fp.files.files[kSystemProcessListPath]);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_FALSE(line.empty()) << "blank line " << count;
        // A space is not among these characters because a name may hold one inside, as "tmux:
        // server" does; the next two checks bar it at the ends.
        EXPECT_EQ(line.find_first_of("\r\t#"), std::string::npos) << line;
        EXPECT_NE(line.front(), ' ') << line;
        EXPECT_NE(line.back(), ' ') << line;
    }
    // A file that could not be opened reads as empty text, and the loop would then pass without
    // checking a line.
    EXPECT_GT(count, 0);
}

TEST_F(ShippedList, ProtectsTheSystemTheDesktopAndQuorvane) {
    for (const char* name :
         {"System",      "smss.exe",     "csrss.exe", "wininit.exe",  "services.exe", "lsass.exe",
          "svchost.exe", "winlogon.exe", "dwm.exe",   "explorer.exe", "sihost.exe",   "fontdrvhost.exe",
          "ctfmon.exe",  "audiodg.exe",  "systemd",   "dbus-daemon",  "Xorg",         "Xwayland",
          "gnome-shell", "kwin_wayland", "kwin_x11",  "plasmashell",  "pipewire",     "wireplumber",
          "pulseaudio",  "gdm",          "sddm",      "lightdm",      "quorvane",     "Quorvane.exe",
          "Overlay.exe"})
        EXPECT_TRUE(listed(name)) << name;
}

// A busy shell loop must not take every terminal's shell, the terminal or the session.
TEST_F(ShippedList, ProtectsShellsTerminalsAndTheSession) {
    for (const char* name :
         {"bash", "zsh", "fish", "login", "sshd", "sudo", "tmux: server", "gnome-terminal-server", "konsole", "xterm",
          "alacritty", "kitty", "xfce4-terminal", "gsd-power", "gvfsd-fuse", "gnome-session-binary", "kglobalaccel"})
        EXPECT_TRUE(listed(name)) << name;
}

// The opposite direction: a list or a match that took in too much would pass the tests above and
// fail here.
TEST_F(ShippedList, LeavesOrdinaryProgramsClosable) {
    for (const char* name : {"firefox", "chrome.exe", "steam", "Discord.exe", "code", "spotify", "obs64.exe", "vlc",
                             "game.exe", "python3", "thunderbird"})
        EXPECT_FALSE(listed(name)) << name;
}

}  // namespace
}  // namespace quorvane
