/*
 * Runs WindowsFileSystem against real files in a temporary folder. Each test gets its own folder
 * and port from the fixture, acts through the port, and checks the result through the port again
 * or through std::filesystem when the name on disk matters. Operations that return an Error report
 * success as nullopt, while reads, status and listings return a value with an optional error. The
 * cases cover whole-file replacement, also under a concurrent reader, and the refusals expected
 * for missing, blocked, oversized or non-file paths.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "Platform/Windows/FileSystem.hpp"
#include "WindowsTesting.hpp"

namespace quorvane::windows {
namespace {

class FileSystemPort : public ::testing::Test {
protected:
    // Sorted, because directory_iterator gives no fixed order and the tests compare whole lists.
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempFolder folder;
    WindowsFileSystem files;
};

TEST_F(FileSystemPort, ReplaceCreatesThenReplacesTheWholeContentAndLeavesNoTempFile) {
    const std::string path = folder.file("whitelist.json");
    ASSERT_EQ(files.replaceWhole(path, "[\"a\",\"b\",\"c\"]\n"), std::nullopt);
    EXPECT_EQ(files.readWhole(path).value, "[\"a\",\"b\",\"c\"]\n");
    ASSERT_EQ(files.replaceWhole(path, "[]"), std::nullopt);
    auto read = files.readWhole(path);
    ASSERT_TRUE(read.ok()) << *read.error;
    EXPECT_EQ(read.value, "[]");
    // The exact list also shows that neither replace left a temp file beside the target.
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"whitelist.json"});
}

TEST_F(FileSystemPort, BinaryContentAndLineEndsArriveByteForByte) {
    const std::string path = folder.file("data.bin");
    std::string content = "line one\nline two\r\n";
    // The length of 3 is needed: without it the string would end at the leading zero byte. Text
    // mode on Windows would stop reading at 0x1a and rewrite the line ends, so this content passes
    // only through binary reads and writes.
    content += std::string("\0\x1a\xff", 3);
    content += std::string(200000, 'x');
    ASSERT_EQ(files.replaceWhole(path, content), std::nullopt);
    EXPECT_EQ(files.readWhole(path).value, content);
}

TEST_F(FileSystemPort, ReadersSeeTheOldOrTheNewContentNeverAMix) {
    const std::string path = folder.file("closedProcess.txt");
    // The two contents differ in both letter and length, so a truncated file or one with leftovers
    // of the other equals neither.
    const std::string oldContent(100000, 'o');
    const std::string newContent(60000, 'n');
    ASSERT_EQ(files.replaceWhole(path, oldContent), std::nullopt);

    std::atomic<bool> writing{true};
    std::atomic<int> mixed{0};
    std::atomic<int> whole{0};
    std::thread reader([&] {
        WindowsFileSystem readerFiles;
        // The loop ends when the writer is done, or after 2000 rounds at the latest.
        for (int i = 0; i < 2000 && writing; ++i) {
            auto read = readerFiles.readWhole(path);
            if (!read.ok()) continue;  // a sharing clash while the name is swapped is allowed
            if (read.value == oldContent || read.value == newContent) {
                ++whole;
            } else {
                ++mixed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Even rounds write the new content and odd rounds the old one, so the last round, 99, leaves
    // the old content that the final check expects.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(files.replaceWhole(path, i % 2 ? oldContent : newContent), std::nullopt);
    writing = false;
    reader.join();
    EXPECT_EQ(mixed, 0);
    // Without this the test would also pass if every read had failed and nothing had been
    // compared.
    EXPECT_GT(whole, 0);
    EXPECT_EQ(files.readWhole(path).value, oldContent);
}

TEST_F(FileSystemPort, AFailedReplaceKeepsTheOldFileAndSaysWhy) {
    // The parent folder does not exist, so the replace cannot succeed, and the error has to name
    // the file.
    const std::string missingFolder = folder.file("no-such-folder") + "\\file.txt";
    Error failure = files.replaceWhole(missingFolder, "x");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("file.txt"), std::string::npos) << *failure;

    // A folder in the way of the new file: the rename fails, the temp file goes.
    const std::string blocked = folder.file("blocked");
    std::filesystem::create_directory(blocked);
    EXPECT_TRUE(files.replaceWhole(blocked, "x"));
    // The folder in the way is still there and no temp file stands beside it.
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"blocked"});
}

TEST_F(FileSystemPort, StatusTellsExistingFromMissing) {
    const std::string path = folder.file("language.txt");
    EXPECT_EQ(files.status(path).value, FileStatus::Missing);
    // Windows reports a missing parent folder with another error code than a missing file; both
    // have to come out as Missing.
    EXPECT_EQ(files.status(folder.file("missing-folder") + "\\x").value, FileStatus::Missing);
    ASSERT_EQ(files.createEmpty(path, 0644), std::nullopt);
    auto status = files.status(path);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(status.value, FileStatus::Exists);
    EXPECT_EQ(files.readWhole(path).value, "");
}

TEST_F(FileSystemPort, CreateEmptyTruncatesAndRenameReplaces) {
    const std::string a = folder.file("a.txt");
    const std::string b = folder.file("b.txt");
    // The temporary stream closes at the end of this statement, so the text is written and the
    // file is free before createEmpty opens it.
    std::ofstream(a) << "old";
    ASSERT_EQ(files.createEmpty(a, 0644), std::nullopt);
    EXPECT_EQ(files.readWhole(a).value, "");
    std::ofstream(b) << "bee";
    ASSERT_EQ(files.rename(b, a), std::nullopt);
    EXPECT_EQ(files.readWhole(a).value, "bee");
    EXPECT_EQ(files.status(b).value, FileStatus::Missing);
    // The first rename moved b away, so a second one has no source and must return an error.
    EXPECT_TRUE(files.rename(b, a));
}

TEST_F(FileSystemPort, ReadingAMissingFileFailsWithThePath) {
    auto read = files.readWhole(folder.file("en.json"));
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->find("en.json"), std::string::npos) << *read.error;
}

TEST_F(FileSystemPort, UnicodePathsAreUtf8AtThePort) {
    // The literal is split because a hex escape takes in every hex digit after it: the e of "es"
    // would otherwise become part of \xB5.
    const std::string path = folder.file("") +
                             "tradu\xC3\xA7\xC3\xB5"
                             "es.json";
    ASSERT_EQ(files.replaceWhole(path, "{}"), std::nullopt);
    EXPECT_EQ(files.readWhole(path).value, "{}");
    // Looks the file up by its wide name. Reading back through the port alone would not show a
    // wrong name on disk, since both calls would convert the path in the same wrong way.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / L"tradu\u00e7\u00f5es.json"));
}

TEST_F(FileSystemPort, AppendCreatesThenAddsAtTheEnd) {
    const std::string path = folder.file("batteryHistory0.tsv");
    ASSERT_EQ(files.appendTo(path, "one\n"), std::nullopt);
    ASSERT_EQ(files.appendTo(path, "two\r\n"), std::nullopt);
    EXPECT_EQ(files.readWhole(path).value, "one\ntwo\r\n");
    // Appending creates a missing file but not a missing folder.
    EXPECT_TRUE(files.appendTo(folder.file("absent\\file.tsv"), "x").has_value());
}

TEST_F(FileSystemPort, ListsAFolderWithoutItsDotEntries) {
    ASSERT_EQ(files.replaceWhole(folder.file("history-charge-BAT0.dat"), "1\t2\tcharging\n"), std::nullopt);
    // Appended as text: a non-ASCII name through std::filesystem::path would pass the ANSI code page.
    ASSERT_EQ(files.replaceWhole(folder.file("") + "tradu\xC3\xA7\xC3\xA3o.dat", ""), std::nullopt);
    auto listed = files.listFolder(folder.path().string());
    ASSERT_TRUE(listed.ok()) << *listed.error;
    // The order of the listing is not part of what is checked, so it is sorted first.
    std::sort(listed.value.begin(), listed.value.end());
    EXPECT_EQ(listed.value, (std::vector<std::string>{"history-charge-BAT0.dat", "tradu\xC3\xA7\xC3\xA3o.dat"}));
    EXPECT_FALSE(files.listFolder(folder.file("absent")).ok());
}

TEST_F(FileSystemPort, ReadsOnlyFilesUpToTheLimit) {
    std::filesystem::create_directory(folder.path() / "folder.json");
    EXPECT_FALSE(files.readWhole(folder.file("folder.json")).ok());
    { std::ofstream(folder.path() / "huge.json"); }
    // Grows the file to one byte over the limit without writing the content, the smallest size
    // that must be refused.
    std::filesystem::resize_file(folder.path() / "huge.json", kMaxReadBytes + 1);
    auto huge = files.readWhole(folder.file("huge.json"));
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.error->find("too large"), std::string::npos) << *huge.error;
    EXPECT_FALSE(files.readWhole("NUL").ok()) << "a device is not a data file";
}

TEST_F(FileSystemPort, RemovesOnlyLeftoverTempFiles) {
    // The last name shares the prefix of the temp files but not their .tmp ending, so it has to
    // survive along with the ordinary file.
    for (const char* name : {".quorvane-12-345-0.tmp", ".quorvane-7-8-9.tmp", "whitelist.json", ".quorvane-notes.txt"})
        std::ofstream(folder.path() / name) << "x";
    EXPECT_EQ(files.removeLeftoverTempFiles(folder.path().string()), std::nullopt);
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{".quorvane-notes.txt", "whitelist.json"}));
}

}  // namespace
}  // namespace quorvane::windows
