// The XDG autostart entry on a real file system: a private config folder per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/SignInEntry.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, not an error.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points both variables the entry's folder is found through into a temporary folder, so the tests
// leave the user's own autostart entries alone.
class AutostartEntryFile : public ::testing::Test {
protected:
    // The environment belongs to the whole process and is not restored afterwards; the next test's
    // SetUp overwrites it. Entries must be made after this has run.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        ::setenv("HOME", (folder.path() / "home").c_str(), 1);
    }
    fs::path file() const { return folder.path() / "autostart" / "io.github.quorvane.Quorvane.desktop"; }

    testing::TempFolder folder;
};

TEST_F(AutostartEntryFile, WrittenReadAndRemoved) {
    auto entry = makeSignInEntry();
    EXPECT_EQ(entry->where(), file().string());
    // No file yet is a successful read without a program, as distinct from a read that failed.
    auto none = entry->program();
    ASSERT_TRUE(none.ok()) << *none.error;
    EXPECT_FALSE(none.value);

    // write and remove return an error if there is one, so false means success.
    ASSERT_FALSE(entry->write("/opt/my games/quorvane"));
    // The quotes keep the path with its space one argument, apart from the option after it.
    EXPECT_NE(contentOf(file()).find("Exec=\"/opt/my games/quorvane\" --background\n"), std::string::npos);
    auto written = entry->program();
    ASSERT_TRUE(written.ok()) << *written.error;
    EXPECT_EQ(written.value, std::optional<std::string>("/opt/my games/quorvane"));
    // Written whole through a temporary file that does not stay.
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);

    ASSERT_FALSE(entry->remove());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(entry->remove()) << "no entry is no failure";
}

TEST_F(AutostartEntryFile, WithoutXdgConfigHomeTheHomesConfigIsUsed) {
    // The XDG rules ask for an absolute path, so an empty or relative value counts as unset and
    // HOME decides.
    for (const char* unset : {"", "relative/config"}) {
        ::setenv("XDG_CONFIG_HOME", unset, 1);
        EXPECT_EQ(makeSignInEntry()->where(),
                  (folder.path() / "home" / ".config" / "autostart" / "io.github.quorvane.Quorvane.desktop").string())
            << unset;
    }
}

TEST_F(AutostartEntryFile, AnEntryItCannotReadIsAFailureAndStaysAsItIs) {
    fs::create_directories(file().parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(file()) << "[Desktop Entry]\nName=Something else\n";
    const auto read = makeSignInEntry()->program();
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->find("no program to start"), std::string::npos) << *read.error;
    EXPECT_EQ(contentOf(file()), "[Desktop Entry]\nName=Something else\n");

    fs::remove(file());
    // Something exists at the path but cannot be read as a file, which must not pass for "no
    // entry".
    fs::create_directory(file());
    EXPECT_FALSE(makeSignInEntry()->program().ok()) << "a folder in its place";
}

TEST_F(AutostartEntryFile, TheSameProgramByAnotherPathIsTheSame) {
    const fs::path program = folder.path() / "quorvane";
    std::ofstream(program) << "";
    fs::create_symlink(program, folder.path() / "link");
    auto entry = makeSignInEntry();
    // The texts differ, so the match has to come from following the link. The next pair does not
    // exist on disk and still matches, being the same text.
    EXPECT_TRUE(entry->sameProgram(program.string(), (folder.path() / "link").string()));
    EXPECT_TRUE(entry->sameProgram("/gone/quorvane", "/gone/quorvane"));
    EXPECT_FALSE(entry->sameProgram(program.string(), "/gone/quorvane"));
}

}  // namespace
}  // namespace quorvane
