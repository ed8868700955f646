// The whole-file port on real files in a temp folder: which files a read accepts, what
// a replace writes where and with which bits, and what a kill in the middle leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Platform/Linux/FileSystem.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

struct Folder : ::testing::Test {
    testing::TempFolder folder;
    const fs::path root = folder.path();
    LinuxFileSystem files;

    unsigned bits(const std::string& name) const {
        struct stat info {};
        ::stat(folder.file(name).c_str(), &info);
        return info.st_mode & 07777;
    }
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().starts_with(kReplaceTempPrefix)) names.push_back(entry.path().filename());
        return names;
    }
};

struct KindCase {
    const char* label;
    std::function<void(const fs::path&)> make;  // makes `path`
    bool readable;
};

class ReadKinds : public Folder, public ::testing::WithParamInterface<KindCase> {};

// The read must answer at once: a FIFO without a writer would block an ordinary open,
// and /dev/zero never ends.
TEST_P(ReadKinds, OnlyRegularFilesUpToTheLimit) {
    const fs::path path = root / "en.json";
    GetParam().make(path);
    auto read = files.readWhole(path.string());
    EXPECT_EQ(read.ok(), GetParam().readable) << GetParam().label << ": " << read.error.value_or("read");
    if (!read.ok()) {
        EXPECT_EQ(read.error->rfind("open " + path.string(), 0) == 0 || read.error->rfind("read " + path.string(), 0) == 0,
                  true)
            << *read.error;
        EXPECT_TRUE(read.value.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadKinds,
    ::testing::Values(
        KindCase{"regular", [](const fs::path& p) { std::ofstream(p) << "{}"; }, true},
        KindCase{"empty", [](const fs::path& p) { std::ofstream{p}; }, true},
        KindCase{"at the limit", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, kMaxReadBytes); }, true},
        KindCase{"link to a regular file",
                 [](const fs::path& p) {
                     std::ofstream(p.string() + ".real") << "{}";
                     fs::create_symlink(p.filename().string() + ".real", p);
                 },
                 true},
        KindCase{"missing", [](const fs::path&) {}, false},
        KindCase{"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, false},
        KindCase{"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false},
        KindCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
        KindCase{"huge sparse file",
                 [](const fs::path& p) {
                     std::ofstream{p};
                     fs::resize_file(p, 64ull << 30);
                 },
                 false},
        KindCase{"one byte over", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, kMaxReadBytes + 1); },
                 false}),
    [](const auto& test) {
        std::string name;
        for (char c : std::string(test.param.label)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(Folder, ReplaceLeavesOnlyTheFileWithTheNewContent) {
    ASSERT_EQ(files.replaceWhole(folder.file("whitelist.json"), "{\"a\":false}"), std::nullopt);
    ASSERT_EQ(files.replaceWhole(folder.file("whitelist.json"), "{}"), std::nullopt);
    EXPECT_EQ(files.readWhole(folder.file("whitelist.json")).value, "{}");
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(Folder, ReplaceThroughALinkWritesTheTargetAndKeepsTheLink) {
    fs::create_directory(root / "real");
    folder.write("real/whitelist.json", "{\"old\":false}");
    fs::create_symlink("real/whitelist.json", root / "whitelist.json");
    fs::create_symlink(root / "whitelist.json", root / "second-link.json");  // a chain of two

    ASSERT_EQ(files.replaceWhole(folder.file("second-link.json"), "{\"new\":\"true\"}"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(root / "whitelist.json"));
    EXPECT_TRUE(fs::is_symlink(root / "second-link.json"));
    EXPECT_EQ(files.readWhole(folder.file("real/whitelist.json")).value, "{\"new\":\"true\"}");

    fs::create_symlink("real/not-yet.json", root / "dangling.json");
    ASSERT_EQ(files.replaceWhole(folder.file("dangling.json"), "x"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(root / "dangling.json"));
    EXPECT_EQ(files.readWhole(folder.file("real/not-yet.json")).value, "x");
}

TEST_F(Folder, ReplaceThroughALinkLoopFails) {
    fs::create_symlink("b", root / "a");
    fs::create_symlink("a", root / "b");
    EXPECT_TRUE(files.replaceWhole(folder.file("a"), "x").has_value());
}

struct ModeCase {
    mode_t umask;
    int existing;  // -1: no file yet
    unsigned expected;
};

class ReplaceModes : public Folder, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReplaceModes, NewFilesGet0644AndARewriteNeverWidens) {
    const auto& c = GetParam();
    if (c.existing >= 0) {
        folder.write("closedProcess.txt", "old");
        fs::permissions(folder.file("closedProcess.txt"), static_cast<fs::perms>(c.existing));
    }
    const mode_t previous = ::umask(c.umask);
    auto error = files.replaceWhole(folder.file("closedProcess.txt"), "game: /opt/game");
    ::umask(previous);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(bits("closedProcess.txt"), c.expected) << std::oct << "umask " << c.umask << ", was " << c.existing;
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplaceModes,
                         ::testing::Values(ModeCase{0000, -1, 0644}, ModeCase{0022, -1, 0644}, ModeCase{0077, -1, 0644},
                                           ModeCase{0000, 0666, 0644}, ModeCase{0000, 0777, 0755},
                                           ModeCase{0022, 0600, 0600}, ModeCase{0000, 0640, 0640},
                                           ModeCase{0000, 04755, 0755}));

class CreateModes : public Folder, public ::testing::WithParamInterface<mode_t> {};

TEST_P(CreateModes, CreatedEmptyWithExactlyTheBitsWhateverTheUmask) {
    const mode_t previous = ::umask(GetParam());
    auto error = files.createEmpty(folder.file("closedProcess.txt"), 0644);
    ::umask(previous);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(bits("closedProcess.txt"), 0644u);
}

INSTANTIATE_TEST_SUITE_P(Umasks, CreateModes, ::testing::Values(0000, 0022, 0077, 0277));

// A child replaces a file over and over and is killed at some point of a replace; the
// parent waits for a given number of finished replaces before each kill.
TEST_F(Folder, KillsDuringReplacesLeaveNoTempFile) {
    const std::string content(1 << 20, 'x');
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            LinuxFileSystem childFiles;
            for (;;) {
                if (childFiles.replaceWhole(folder.file("whitelist.json"), content)) ::_exit(1);
                if (::write(ready[1], "+", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char done = 0;
        for (int replaces = 0; replaces <= round % 3; ++replaces) ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
    }
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(files.readWhole(folder.file("whitelist.json")).value.size(), content.size());
}

TEST_F(Folder, LeftoverRemovalTakesOnlyOurOwnTempFiles) {
    for (const char* name : {".quorvane-a1B2c3", ".quorvane-zzzzzz", ".quorvane-other-user"})
        folder.write(name, "partial");
    folder.write(".quorvane-Z9y8x7", "someone else's");
    folder.write("whitelist.json", "{}");
    folder.write(".quorvane-long-name.txt", "not ours");
    fs::create_directory(root / ".quorvane-folder");
    fs::create_symlink("whitelist.json", root / ".quorvane-lnk123");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(folder.file(".quorvane-Z9y8x7").c_str(), 4242, 4242), 0);
    }

    EXPECT_EQ(files.removeLeftoverTempFiles(root.string()), std::nullopt);
    auto left = leftovers();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{".quorvane-folder", ".quorvane-lnk123", ".quorvane-long-name.txt",
                                      ".quorvane-other-user"};
    if (asRoot) expected.insert(expected.begin(), ".quorvane-Z9y8x7");
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(root / "whitelist.json"));
}

}  // namespace
}  // namespace quorvane
