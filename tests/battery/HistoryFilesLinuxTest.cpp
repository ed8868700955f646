// The history file on a real file system: appends, folder listing, and a file cut at
// every byte of its last line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BatteryHistory/HistoryLog.hpp"
#include "Platform/Linux/FileSystem.hpp"
#include "support/TempFolder.hpp"

namespace quorvane {
namespace {

constexpr std::int64_t kNow = 1798621507;

class HistoryFiles : public ::testing::Test {
protected:
    std::string read(const std::string& path) const {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    testing::TempFolder temp;
    const std::string folder = temp.path().string();
    LinuxFileSystem files;
};

TEST_F(HistoryFiles, AppendCreatesTheFileWithItsBitsThenAddsToIt) {
    const std::string path = folder + "/batteryHistory0.tsv";
    const mode_t previous = ::umask(0);
    ASSERT_EQ(files.appendTo(path, "one\n"), std::nullopt);
    ::umask(previous);
    ASSERT_EQ(files.appendTo(path, "two\n"), std::nullopt);
    EXPECT_EQ(read(path), "one\ntwo\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    const Error missingFolder = files.appendTo(folder + "/absent/file", "x");
    ASSERT_TRUE(missingFolder.has_value());
    EXPECT_NE(missingFolder->find("No such file or directory"), std::string::npos) << *missingFolder;
}

TEST_F(HistoryFiles, ListsAFolderWithoutItsDotEntries) {
    for (const char* name : {"history-charge-BAT0.dat", "history-rate-BAT0.dat"}) std::ofstream(folder + "/" + name);
    std::filesystem::create_directory(folder + "/sub");
    auto listed = files.listFolder(folder);
    ASSERT_TRUE(listed.ok()) << *listed.error;
    std::sort(listed.value.begin(), listed.value.end());
    EXPECT_EQ(listed.value, (std::vector<std::string>{"history-charge-BAT0.dat", "history-rate-BAT0.dat", "sub"}));
    EXPECT_FALSE(files.listFolder(folder + "/absent").ok());
}

// A crash may stop an append after any byte of its line: the file keeps every sample
// before it, and the next run's first sample reads back whole.
TEST_F(HistoryFiles, AnAppendCutAtAnyByteLosesOnlyItsOwnSample) {
    const std::string path = folder + "/batteryHistory0.tsv";
    const std::vector<HistorySample> before = {{kNow - 120, 80, -10, BatteryState::Discharging},
                                               {kNow - 60, 79.5f, -10, BatteryState::Undefined}};
    const HistorySample cutSample{kNow - 30, 79.25f, -10.5f, BatteryState::Discharging};
    const std::string lastLine = formatSample(cutSample);
    const HistorySample next{kNow, 79, 25, BatteryState::Charging};
    for (std::size_t cut = 0; cut < lastLine.size(); ++cut) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << formatHistory(before) << lastLine.substr(0, cut);
        HistoryLog log(files, path);
        ASSERT_EQ(log.load(kNow), std::nullopt);
        ASSERT_EQ(log.append(next, kNow), std::nullopt);

        const ParsedHistory reread = parseHistory(read(path), kNow);
        std::vector<HistorySample> expected = before;
        // Cut only before its line end, the sample was whole: the fresh line completes it.
        if (cut == lastLine.size() - 1) expected.push_back(cutSample);
        expected.push_back(next);
        EXPECT_EQ(reread.samples, expected) << "cut after " << cut << " bytes: " << read(path);
        EXPECT_FALSE(reread.cutShort) << cut;
    }
}

}  // namespace
}  // namespace quorvane
