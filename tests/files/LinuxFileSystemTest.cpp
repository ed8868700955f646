// The whole-file port on real files in a temp folder: which files a read accepts, what
// a replace writes where and with which bits, and what a kill in the middle leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

#include "Common/FileBackup.hpp"
#include "Platform/Linux/FileSystem.hpp"
#include "support/FakePlatform.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture object for each test and each parameter, so every case starts in a
// temp folder of its own. Members are initialised in the order they are declared, so folder has to
// stay above root, which takes its path.
struct Folder : ::testing::Test {
    testing::TempFolder folder;
    const fs::path root = folder.path();
    LinuxFileSystem files;

    // Keeps the set-uid, set-gid and sticky bits beside the nine permission bits, so a set-uid bit
    // that survives a rewrite shows as 04755 and not as 0755. The struct starts zeroed, so a file
    // that is not there gives 0, which no case expects.
    unsigned bits(const std::string& name) const {
        struct stat info {};
        ::stat(folder.file(name).c_str(), &info);
        return info.st_mode & 07777;
    }
    // Goes by the name prefix alone, so folders and links that carry it are listed too. The order
    // is whatever the directory gives, so a caller that compares whole lists must sort first.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.path().filename().string().starts_with(kReplaceTempPrefix))
                names.push_back(entry.path().filename());
        return names;
    }
};

struct KindCase {
    const char* label;
    std::function<void(const fs::path&)> make;  // makes `path`
    bool readable;
};

// Inheriting Folder and WithParamInterface, in place of TestWithParam, lets the plain and the
// parameterized tests share one fixture.
class ReadKinds : public Folder, public ::testing::WithParamInterface<KindCase> {};

// The read must answer at once: a FIFO without a writer would block an ordinary open,
// and /dev/zero never ends.
TEST_P(ReadKinds, OnlyRegularFilesUpToTheLimit) {
    // Nothing exists at this path until make runs; the "missing" case makes nothing and so leaves
    // it absent.
    const fs::path path = root / "en.json";
    GetParam().make(path);
    auto read = files.readWhole(path.string());
    EXPECT_EQ(read.ok(), GetParam().readable) << GetParam().label << ": " << read.error.value_or("read");
    if (!read.ok()) {
        // rfind with position 0 can match only at the start, so this is a starts-with test. Either
        // the open or the read may refuse, depending on the kind, but the message has to begin
        // with that step and the path.
        EXPECT_EQ(
            read.error->rfind("open " + path.string(), 0) == 0 || read.error->rfind("read " + path.string(), 0) == 0,
            true)
            << *read.error;
        // A failed read must not hand over a part of the content, which a caller could take for
        // the whole file.
        EXPECT_TRUE(read.value.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadKinds,
    ::testing::Values(KindCase{"regular", [](const fs::path& p) { std::ofstream(p) << "{}"; }, true},
                      KindCase{"empty", [](const fs::path& p) { std::ofstream{p}; }, true},
                      KindCase{"at the limit",
                               [](const fs::path& p) {
                                   // resize_file needs a file that exists, hence the empty one
                                   // first. Growing it writes no data, so even the large cases
                                   // cost almost no disk space.
                                   std::ofstream{p};
                                   fs::resize_file(p, kMaxReadBytes);
                               },
                               true},
                      KindCase{"link to a regular file",
                               [](const fs::path& p) {
                                   // The link holds a bare file name, which is resolved from the
                                   // folder of the link and not from the working directory of the
                                   // test.
                                   std::ofstream(p.string() + ".real") << "{}";
                                   fs::create_symlink(p.filename().string() + ".real", p);
                               },
                               true},
                      KindCase{"missing", [](const fs::path&) {}, false},
                      KindCase{"fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, false},
                      KindCase{"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                               false},
                      KindCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, false},
                      KindCase{"huge sparse file",
                               [](const fs::path& p) {
                                   std::ofstream{p};
                                   // 64 times 2^30 is 68,719,476,736 bytes, 64 GiB. The ull suffix
                                   // is needed because the shift would not fit in an int.
                                   fs::resize_file(p, 64ull << 30);
                               },
                               false},
                      KindCase{"one byte over",
                               [](const fs::path& p) {
                                   // Together with "at the limit" this pins the boundary: exactly
                                   // kMaxReadBytes is read, and one byte more is refused.
                                   std::ofstream{p};
                                   fs::resize_file(p, kMaxReadBytes + 1);
                               },
                               false}),
    [](const auto& test) {
        // gtest allows only letters, digits and underscores in a parameter name, so "link to
        // /dev/zero" becomes "link_to__dev_zero". The cast matters because isalnum is undefined
        // for negative char values.
        std::string name;
        for (char c : std::string(test.param.label)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The second content is shorter than the first, 2 bytes after 11, so writing over the old bytes
// without cutting the file would leave a tail and fail the comparison.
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
    // This link holds an absolute path and the one before it a relative path, so the chain
    // second-link.json, whitelist.json, real/whitelist.json needs both kinds resolved.
    fs::create_symlink(root / "whitelist.json", root / "second-link.json");  // a chain of two

    ASSERT_EQ(files.replaceWhole(folder.file("second-link.json"), "{\"new\":\"true\"}"), std::nullopt);
    // A rename over the path as given would put a plain file in place of a link, so both links are
    // checked as well as the content at the end of the chain.
    EXPECT_TRUE(fs::is_symlink(root / "whitelist.json"));
    EXPECT_TRUE(fs::is_symlink(root / "second-link.json"));
    EXPECT_EQ(files.readWhole(folder.file("real/whitelist.json")).value, "{\"new\":\"true\"}");

    // The target does not exist yet. The replace has to create it where the link points, and must
    // neither fail nor turn the link into a file.
    fs::create_symlink("real/not-yet.json", root / "dangling.json");
    ASSERT_EQ(files.replaceWhole(folder.file("dangling.json"), "x"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(root / "dangling.json"));
    EXPECT_EQ(files.readWhole(folder.file("real/not-yet.json")).value, "x");
}

// a points to b and b back to a, so there is no file at the end to write. The call has to come
// back with an error and not follow the links forever.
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

// A rewrite is expected to keep the old bits within 0755: 0666 gives 0644, 0777 gives 0755, 0640
// stays, and 04755 loses its set-uid bit. A new file gets 0644 even under umask 0077, which would
// cut an ordinary create down to 0600.
TEST_P(ReplaceModes, NewFilesGet0644AndARewriteNeverWidens) {
    const auto& c = GetParam();
    if (c.existing >= 0) {
        folder.write("closedProcess.txt", "old");
        // Setting the bits explicitly after the write gives the old file exactly the mode of the
        // case, whatever umask the test process was started with.
        fs::permissions(folder.file("closedProcess.txt"), static_cast<fs::perms>(c.existing));
    }
    // The umask belongs to the whole process, so it is put back before the first assertion.
    // ASSERT_EQ returns from the test when it fails and would otherwise leave the changed umask to
    // later tests.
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
    // The mode given to an open is cut by the umask: 0644 under 0277 would leave 0400. Only
    // setting the bits afterwards gives 0644 under all four masks. The old umask is restored
    // before anything is asserted.
    const mode_t previous = ::umask(GetParam());
    auto error = files.createEmpty(folder.file("closedProcess.txt"), 0644);
    ::umask(previous);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(bits("closedProcess.txt"), 0644u);
}

INSTANTIATE_TEST_SUITE_P(Umasks, CreateModes, ::testing::Values(0000, 0022, 0077, 0277));

// Every write: the path it is given and what it writes.
struct WriteCase {
    const char* label;
    // Takes the FileSystem interface and the path under test, so one test body can run each kind
    // of write and look only at the Error it returns.
    std::function<Error(FileSystem&, const std::string&)> write;
    // True for the write that makes folders. ForeignLinks then aims the planted link at a folder
    // instead of a file.
    bool makesFolder = false;
};
// Folder creation gets the path with /logs added, so the path under test is a parent it would have
// to pass through. Asking for the mode changes nothing on disk, but it must refuse the same paths
// as the replace it speaks for.
const WriteCase kWrites[] = {
    {"append", [](FileSystem& f, const std::string& p) { return f.appendTo(p, "1798621507\t75.00\t-12.00\t4\n"); }},
    {"replace", [](FileSystem& f, const std::string& p) { return f.replaceWhole(p, "{}"); }},
    {"create empty", [](FileSystem& f, const std::string& p) { return f.createEmpty(p, 0644); }},
    {"create folders", [](FileSystem& f, const std::string& p) { return f.createFolders(p + "/logs"); }, true},
    {"ask the mode a replace writes", [](FileSystem& f, const std::string& p) { return f.writtenFileMode(p).error; }},
};

// bind creates the socket file, and closing the descriptor does not remove it, so the path stays
// behind as a socket nobody listens on. The function returns void because the ASSERT macros need
// that; a failed one leaves only this function.
void makeSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less leaves room for the terminating zero that
    // strcpy writes, so a temp folder with a very long path fails here and does not overrun the
    // array.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Something no write may take, in a file's (or a folder's) place; `intact` tells it is
// still there as it was.
struct NotAFileCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    // Must look at the path itself as well as at what it leads to, since a write that replaced a
    // link by a file would otherwise go unseen.
    std::function<bool(const fs::path&)> intact;
};
const NotAFileCase kNotFiles[] = {
    {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
     [](const fs::path& p) { return fs::is_fifo(p); }},
    {"socket", makeSocket, [](const fs::path& p) { return fs::is_socket(fs::symlink_status(p)); }},
    {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero"; }},
    {"link to a fifo",
     [](const fs::path& p) {
         ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0644), 0);
         // is_fifo follows the link, so the check for this case covers the link and the FIFO
         // behind it together.
         fs::create_symlink(p.filename().string() + ".fifo", p);
     },
     [](const fs::path& p) { return fs::is_symlink(p) && fs::is_fifo(p); }},
};

// Combine pairs each of the five writes with each of the four kinds, giving 20 cases.
class WritesRefuse : public Folder, public ::testing::WithParamInterface<std::tuple<WriteCase, NotAFileCase>> {};

// An ordinary open for writing would wait for a reader of the FIFO for good, and a
// write would fill /dev/zero's place or the socket's; each must fail at once instead.
TEST_P(WritesRefuse, AnythingButRegularFilesAndFoldersAtOnce) {
    const auto& [write, notAFile] = GetParam();
    const fs::path path = root / "batteryHistory0.tsv";
    notAFile.make(path);
    const Error failure = write.write(files, path.string());
    ASSERT_TRUE(failure.has_value()) << write.label << " into a " << notAFile.label;
    // The message has to name the path. Searching for the shorter path also accepts a folder
    // creation that reports the longer one ending in /logs.
    EXPECT_NE(failure->find(path.string()), std::string::npos) << *failure;
    EXPECT_TRUE(notAFile.intact(path)) << write.label << " changed the " << notAFile.label;
    // The refusal must not leave a temp file behind either.
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WritesRefuse,
                         ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::ValuesIn(kNotFiles)),
                         [](const auto& test) {
                             std::string name = std::string(std::get<0>(test.param).label) + " " +
                                                std::get<1>(test.param).label;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A bare number is enough: chown takes an id that has no account, so no such user has to exist on
// the machine.
constexpr uid_t kOtherUser = 4242;

// Root writing in a tree where another user could have planted links. `plant` makes the
// link `link` (pointing at `target`) and gives away what that user would own.
struct PlantCase {
    const char* label;
    std::function<void(const fs::path& tree, const fs::path& link, const fs::path& target)> plant;
    // Differs from the planted link where the link stands for a folder: the path written then goes
    // on beyond it.
    const char* written;  // the path written, relative to the tree
};

// lchown changes the link itself. chown would follow it and hand over the target, which is the
// very file that must stay root's. Only root may give files away, so callers have to check for
// that first.
void giveAway(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

const PlantCase kPlants[] = {
    {"their tree, a link at the file",
     [](const fs::path& tree, const fs::path& link, const fs::path& target) {
         fs::create_symlink(target, link);
         giveAway(link);
         giveAway(tree);
     },
     "batteryHistory0.tsv"},
    {"our tree, their link in an open folder",
     [](const fs::path& tree, const fs::path& link, const fs::path& target) {
         // perms::all is 0777 without the sticky bit, so any user may add or swap entries here
         // while the folder still belongs to root. Only the folder's mode and the owner of the
         // link tell this case from a link of one's own.
         fs::permissions(tree, fs::perms::all);
         fs::create_symlink(target, link);
         giveAway(link);
     },
     "batteryHistory0.tsv"},
    {"their folder in our tree",
     [](const fs::path& tree, const fs::path&, const fs::path& target) {
         // The second parameter goes unused because the link lies one level down. The tree stays
         // root's, so looking at the top folder alone would miss this case.
         fs::create_directory(tree / "logs");
         fs::create_symlink(target, tree / "logs" / "batteryHistory0.tsv");
         giveAway(tree / "logs" / "batteryHistory0.tsv");
         giveAway(tree / "logs");
     },
     "logs/batteryHistory0.tsv"},
    {"their tree, a link for a folder",
     [](const fs::path& tree, const fs::path&, const fs::path& target) {
         // For a file write the target is the victim, so logs points at the folder around it and
         // logs/victim names the victim itself. The link is then in the middle of the path and not
         // at its end.
         fs::create_symlink(target.parent_path(), tree / "logs");
         giveAway(tree / "logs");
         giveAway(tree);
     },
     "logs/victim"},
};

class ForeignLinks : public Folder, public ::testing::WithParamInterface<std::tuple<WriteCase, PlantCase>> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so giveAway is not reached without the
        // rights it needs.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    }
    // A second temp folder apart from root, so whatever turns up in it can only have come through
    // a planted link.
    testing::TempFolder outside;
};

// What root writes stays in the tree: no file of root's elsewhere is changed or made.
TEST_P(ForeignLinks, AreNotFollowedByAnyWrite) {
    const auto& [write, plant] = GetParam();
    const fs::path victim = outside.path() / "victim";
    std::ofstream(victim) << "root's own";
    // Mode 0600 differs from the 0644 that the writes give new files, so a write that reached the
    // victim would show in its bits even if the content stayed the same.
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path tree = root / "tree";
    fs::create_directory(tree);
    // A folder creation gets a link to the outside folder, where a followed link would really make
    // logs. Behind a link to a plain file it would fail in any case and prove nothing.
    plant.plant(tree, tree / "batteryHistory0.tsv", write.makesFolder ? outside.path() : victim);

    const Error failure = write.write(files, (tree / plant.written).string());
    ASSERT_TRUE(failure.has_value()) << write.label << ", " << plant.label;
    // The text tells the refusal of a link from some other failure, such as a path that does not
    // exist, which would pass the check above for the wrong reason.
    EXPECT_NE(failure->find(kRefusedLinkText), std::string::npos) << *failure;
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(outside.path())) left.push_back(entry.path());
    // The outside folder may hold the victim and nothing else, which also rules out a temp file or
    // a new folder.
    EXPECT_EQ(left, std::vector<fs::path>{victim}) << write.label << ", " << plant.label;
    EXPECT_EQ(files.readWhole(victim.string()).value, "root's own");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(Plants, ForeignLinks,
                         ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::ValuesIn(kPlants)),
                         [](const auto& test) {
                             std::string name = std::string(std::get<0>(test.param).label) + " " +
                                                std::get<1>(test.param).label;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A file that did not hold its format is copied aside before a write replaces it: only
// one this user may replace, and the copy never more readable than the original.
struct BackupCase {
    const char* label;
    // Gets the whole fixture, since the cases need both the temp folder's helper and the root
    // path.
    std::function<void(Folder&)> make;   // makes "settings.json"
    std::optional<unsigned> backupBits;  // none: no backup is made
};

TEST_F(Folder, ABackupKeepsTheOriginalsBitsAndNeverCopiesAnotherUsersFile) {
    // The copy carries the original's bits without write for group and others: 0600 stays 0600,
    // and 0664 becomes 0644.
    const BackupCase cases[] = {
        {"a private file",
         [](Folder& f) { f.folder.write("settings.json", "["), ::chmod(f.folder.file("settings.json").c_str(), 0600); },
         0600},
        {"a group-writable file",
         [](Folder& f) { f.folder.write("settings.json", "["), ::chmod(f.folder.file("settings.json").c_str(), 0664); },
         0644},
        {"our link to our file",
         [](Folder& f) {
             f.folder.write("real.json", "[");
             ::chmod(f.folder.file("real.json").c_str(), 0640);
             // The bits expected are those of the file behind the link, 0640; a link's own mode
             // says nothing about who may read the content.
             fs::create_symlink("real.json", f.root / "settings.json");
         },
         0640},
        {"our link to another user's file",
         [](Folder& f) {
             f.folder.write("theirs.json", "secret");
             ::chmod(f.folder.file("theirs.json").c_str(), 0600);
             // Root can still read this file in spite of its 0600, so the read in the loop works
             // and the refusal has to come from the owner, not from a failed read.
             ASSERT_EQ(::chown(f.folder.file("theirs.json").c_str(), 4242, 4242), 0);
             fs::create_symlink("theirs.json", f.root / "settings.json");
         },
         std::nullopt},
    };
    for (const BackupCase& c : cases) {
        // Comparing with a string_view compares the text; two const char pointers would compare
        // addresses. The case is left out without root because its chown would fail.
        if (c.label == std::string_view("our link to another user's file") && ::geteuid() != 0) continue;
        // A settings.json.bak left by the case before would spoil the check of whether this one
        // made a backup. remove_all on a link takes the link and not its target.
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        c.make(*this);
        testing::FakePlatform fp;
        // Only the file port is the real one; the fakes fill the remaining places that Platform
        // needs.
        const Platform platform{fp.battery,    fp.processes, fp.launcher, fp.killer, fp.pipe,
                                fp.pipeServer, files,        fp.console,  fp.clock,  fp.processExit};
        const std::string path = folder.file("settings.json");
        const Error failed = backUpBrokenContent(platform, path, files.readWhole(path).value);
        // Error is an optional text that is empty on success, so !failed means the backup was
        // made.
        EXPECT_EQ(!failed, c.backupBits.has_value()) << c.label << ": " << failed.value_or("");
        EXPECT_EQ(fs::exists(root / "settings.json.bak"), c.backupBits.has_value()) << c.label;
        if (c.backupBits) {
            EXPECT_EQ(bits("settings.json.bak"), *c.backupBits) << c.label;
            EXPECT_EQ(files.readWhole(path + ".bak").value, files.readWhole(path).value) << c.label;
        }
    }
}

// What may be started from a data file: only what nobody but this user or root could
// have put there or changed since.
struct TrustCase {
    const char* label;
    std::function<void(const fs::path& tree)> make;  // makes tree/bin/program
    bool trusted;
    // Set where the case gives something to another user, which only root can do; the loop skips
    // these cases for anyone else.
    bool needsRoot = false;
    const char* program = "bin/program";  // what is asked, in the tree
};

// Makes the parents too, so a case can pass tree/real, which does not exist yet, and put a link to
// its bin folder in the tree.
void makeProgram(const fs::path& tree) {
    fs::create_directories(tree / "bin");
    std::ofstream(tree / "bin" / "program") << "#!/bin/sh\n";
    fs::permissions(tree / "bin" / "program", fs::perms::owner_all);
}

TEST_F(Folder, OnlyWhatNoOtherUserCouldChangeIsTrustedToRun) {
    // The two world-writable folders differ only in the sticky bit. With it, only root and the
    // owners of the entry or the folder may rename or remove an entry, so another user cannot put
    // a different program in place of this one.
    const TrustCase cases[] = {
        {"ours in our folders", makeProgram, true},
        {"group-writable program",
         [](const fs::path& t) {
             // The add option keeps the 0700 of the program and only adds group write, giving
             // 0720.
             makeProgram(t), fs::permissions(t / "bin" / "program", fs::perms::group_write, fs::perm_options::add);
         },
         false},
        {"world-writable folder", [](const fs::path& t) { makeProgram(t), fs::permissions(t / "bin", fs::perms::all); },
         false},
        {"sticky world-writable folder",
         [](const fs::path& t) { makeProgram(t), fs::permissions(t / "bin", fs::perms::all | fs::perms::sticky_bit); },
         true},
        {"their program", [](const fs::path& t) { makeProgram(t), giveAway(t / "bin" / "program"); }, false, true},
        {"their folder", [](const fs::path& t) { makeProgram(t), giveAway(t / "bin"); }, false, true},
        {"their tree", [](const fs::path& t) { makeProgram(t), giveAway(t); }, false, true},
        {"our link to our program",
         [](const fs::path& t) {
             makeProgram(t / "real");
             fs::create_directory_symlink(t / "real" / "bin", t / "bin");
         },
         true},
        {"their link in our folder to our program",
         [](const fs::path& t) {
             makeProgram(t / "real");
             fs::create_directory_symlink(t / "real" / "bin", t / "bin");
             // Only the link changes hands, since giveAway does not follow it. The program and its
             // folder stay ours, so checking just the resolved path would wrongly accept this
             // case.
             giveAway(t / "bin");
         },
         false, true},
        {"our link from their folder to our program",
         [](const fs::path& t) {
             makeProgram(t / "real");
             fs::create_directory(t / "theirs");
             // The link is ours but its folder is not, and the owner of a folder can replace any
             // entry in it. The folders passed on the way to a link therefore count as much as
             // those around the program.
             fs::create_directory_symlink(t / "real" / "bin", t / "theirs" / "bin");
             giveAway(t / "theirs");
         },
         false, true, "theirs/bin/program"},
    };
    for (const TrustCase& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        const fs::path tree = root / "tree";
        fs::remove_all(tree);
        fs::create_directory(tree);
        // Sets 0744 whatever the umask, so the tree itself is not writable by others and only what
        // a case changes can decide the result.
        fs::permissions(tree, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        c.make(tree);
        const Error refused = files.changedOnlyByTrusted((tree / c.program).string());
        EXPECT_EQ(!refused, c.trusted) << c.label << ": " << refused.value_or("");
        if (refused) {
            EXPECT_NE(refused->find(kUntrustedFileText), std::string::npos) << *refused;
        }
    }
    // A system program, which belongs to root, has to be accepted for whichever user runs the
    // test.
    EXPECT_EQ(files.changedOnlyByTrusted("/bin/sh"), std::nullopt);
    const Error missing = files.changedOnlyByTrusted(folder.file("missing"));
    ASSERT_TRUE(missing);
    // A missing file is an error as well, but with a different text, so a caller can tell "not
    // there" from "could have been changed by others".
    EXPECT_EQ(missing->find(kUntrustedFileText), std::string::npos) << *missing;
}

// Reads keep following links, and in a tree of one's own writes do too.
TEST_F(Folder, OwnLinksAreFollowedByAppendsAndFolderCreation) {
    fs::create_directory(root / "real");
    fs::create_symlink("real", root / "logs");
    // The path passes through the link, so the new folder has to appear under real, and logs has
    // to stay a link.
    ASSERT_EQ(files.createFolders(folder.file("logs/sub")), std::nullopt);
    EXPECT_TRUE(fs::is_directory(root / "real" / "sub"));
    fs::create_symlink("real/history.tsv", root / "history.tsv");
    // real/history.tsv does not exist yet, so the first append creates it through the link. The
    // second reaches the same file through the linked folder, and finding both lines in order
    // shows that they met in one file.
    ASSERT_EQ(files.appendTo(folder.file("history.tsv"), "one\n"), std::nullopt);
    ASSERT_EQ(files.appendTo(folder.file("logs/history.tsv"), "two\n"), std::nullopt);
    EXPECT_EQ(files.readWhole(folder.file("real/history.tsv")).value, "one\ntwo\n");
    EXPECT_TRUE(fs::is_symlink(root / "history.tsv"));
}

// A child replaces a file over and over and is killed at some point of a replace; the
// parent waits for a given number of finished replaces before each kill. The new content
// gets a name only once it is whole, so the one thing a kill can leave (between the link
// to a temp name and the rename over the file, two system calls apart) is a whole temp
// file, which the sweep at start removes.
TEST_F(Folder, KillsDuringReplacesLeaveNoPartialFile) {
    // 1 << 20 is 1,048,576 bytes, all alike, so comparing sizes is enough to find a file that was
    // cut off.
    const std::string content(1 << 20, 'x');
    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            LinuxFileSystem childFiles;
            for (;;) {
                // _exit ends the child without the exit handlers and buffered output it copied
                // from the test process. The loop has no other way out, since returning would let
                // the child go on running the tests as a second runner.
                if (childFiles.replaceWhole(folder.file("whitelist.json"), content)) ::_exit(1);
                // One byte for each finished replace lets the parent count them.
                if (::write(ready[1], "+", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char done = 0;
        // round % 3 gives 0, 1 or 2, so the parent waits for one, two or three replaces. The child
        // goes on at once, so the kill falls somewhere in later work. With the parent's write end
        // closed, a child that died early makes the read return 0 and fails the test, where it
        // would otherwise hang.
        for (int replaces = 0; replaces <= round % 3; ++replaces) ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
    }
    // A leftover is allowed, but it must have the full size.
    for (const std::string& name : leftovers())
        EXPECT_EQ(files.readWhole(folder.file(name)).value.size(), content.size()) << name;
    EXPECT_EQ(files.removeLeftoverTempFiles(root.string()), std::nullopt);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(files.readWhole(folder.file("whitelist.json")).value.size(), content.size());
}

TEST_F(Folder, LeftoverRemovalTakesOnlyOurOwnTempFiles) {
    // The first two names have six letters or digits after the prefix and are to be removed. The
    // third is longer and has a hyphen, so it stays although it starts the same way.
    for (const char* name : {".quorvane-a1B2c3", ".quorvane-zzzzzz", ".quorvane-other-user"})
        folder.write(name, "partial");
    folder.write(".quorvane-Z9y8x7", "someone else's");
    folder.write("whitelist.json", "{}");
    folder.write(".quorvane-long-name.txt", "not ours");
    // "folder" and "lnk123" also have six characters, so here the name fits and only the kind of
    // entry, a folder and a link, keeps them.
    fs::create_directory(root / ".quorvane-folder");
    fs::create_symlink("whitelist.json", root / ".quorvane-lnk123");
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // Without root the file stays our own and is removed like the others, which is why it is
        // expected to be left only when the test runs as root.
        ASSERT_EQ(::chown(folder.file(".quorvane-Z9y8x7").c_str(), 4242, 4242), 0);
    }

    EXPECT_EQ(files.removeLeftoverTempFiles(root.string()), std::nullopt);
    auto left = leftovers();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{".quorvane-folder", ".quorvane-lnk123", ".quorvane-long-name.txt",
                                      ".quorvane-other-user"};
    // Uppercase letters sort before lowercase ones in byte order, so the Z name belongs at the
    // front of the sorted list.
    if (asRoot) expected.insert(expected.begin(), ".quorvane-Z9y8x7");
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(root / "whitelist.json"));
}

}  // namespace
}  // namespace quorvane
