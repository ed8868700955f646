// The history file on a real file system: appends, folder listing, and a file cut at
// every byte of its last line.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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

// A FIFO as the history file once blocked the append in open() for good. Each of these
// fails at once, is left as it was, and the sample is still kept in memory for the graph.
TEST_F(HistoryFiles, NothingButARegularFileInTheHistorysPlaceBlocksOrTakesAnAppend) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    } const cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const Case& c : cases) {
        testing::TempFolder tree;
        const std::string path = tree.file("batteryHistory0.tsv");
        c.make(path);
        HistoryLog log(files, path);
        EXPECT_TRUE(log.load(kNow).has_value()) << c.name;
        const Error failed = log.append({kNow, 75, -12, BatteryState::Discharging}, kNow);
        ASSERT_TRUE(failed.has_value()) << c.name;
        EXPECT_NE(failed->find(path), std::string::npos) << *failed;
        EXPECT_EQ(log.samples().size(), 1u) << c.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(path)) << c.name;
    }
}

// The history's appends on a tmpfs of two pages, in a mount namespace of a child's own.
// The file fills the first page to `kFill` bytes and a filler takes the second, so the
// next sample's line fits only in part; once the filler is gone the next one is written.
// The child sends back the first append's failure and the file.
constexpr std::size_t kPage = 4096;

std::string appendOnAFullDisk(const std::string& mountPoint, const std::string& before, const HistorySample& lost,
                              const HistorySample& next) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        auto send = [&](const std::string& text) {
            const char* data = text.data();
            std::size_t left = text.size();
            while (left > 0) {
                const ssize_t sent = ::write(channel[1], data, left);
                if (sent <= 0) ::_exit(3);
                data += sent;
                left -= static_cast<std::size_t>(sent);
            }
        };
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, ("size=" + std::to_string(2 * kPage)).c_str()) != 0) {
            send("SKIP " + std::string(std::strerror(errno)));
            ::_exit(0);
        }
        const std::string path = mountPoint + "/batteryHistory0.tsv";
        std::ofstream(path, std::ios::binary) << before;
        std::ofstream(mountPoint + "/filler", std::ios::binary) << std::string(kPage, 'f');
        LinuxFileSystem files;
        HistoryLog log(files, path);
        const Error loaded = log.load(next.time);
        const Error full = log.append(lost, next.time);
        std::filesystem::remove(mountPoint + "/filler");
        const Error after = log.append(next, next.time);
        std::ifstream file(path, std::ios::binary);
        send((loaded ? "LOAD " + *loaded : "") + (full ? "FULL " + *full : "NOT FULL") + "\n" +
             (after ? "AFTER " + *after : "") + "\n" + std::string(std::istreambuf_iterator<char>(file), {}));
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return got;
}

TEST_F(HistoryFiles, AFullDiskMidAppendCostsOnlyThatSample) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
    std::vector<HistorySample> kept;
    std::string before = formatHistory({});
    const HistorySample lost{kNow - 30, 79.25f, -10.5f, BatteryState::Discharging};
    // Whole lines until the lost one no longer fits in the page: it crosses the page's end.
    for (std::int64_t t = kNow - 86400; before.size() + formatSample(lost).size() <= kPage; t += 60) {
        kept.push_back({t, 80, -10, BatteryState::Discharging});
        before += formatSample(kept.back());
    }
    ASSERT_LT(before.size(), kPage);
    ASSERT_GT(before.size() + formatSample(lost).size(), kPage);
    const HistorySample next{kNow, 79, 25, BatteryState::Charging};

    const std::string got = appendOnAFullDisk(folder, before, lost, next);
    if (got.starts_with("SKIP")) GTEST_SKIP() << got;
    const std::size_t firstEnd = got.find('\n');
    const std::size_t secondEnd = got.find('\n', firstEnd + 1);
    ASSERT_NE(secondEnd, std::string::npos) << got;
    EXPECT_TRUE(got.starts_with("FULL write " + folder + "/batteryHistory0.tsv")) << got.substr(0, firstEnd);
    EXPECT_EQ(got.substr(firstEnd + 1, secondEnd - firstEnd - 1), "");
    const std::string text = got.substr(secondEnd + 1);
    ASSERT_GT(text.size(), kPage) << "the full disk took no part of the line";
    const ParsedHistory reread = parseHistory(text, kNow);
    std::vector<HistorySample> expected = kept;
    expected.push_back(next);
    EXPECT_EQ(reread.samples, expected) << text.substr(before.size());
    EXPECT_EQ(reread.malformed, 1u);
}

}  // namespace
}  // namespace quorvane
