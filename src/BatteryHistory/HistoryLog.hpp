#pragma once
// One battery's history file and the samples it holds, kept in memory once read.
// Not thread-safe: BatteryHistory holds the lock.
#include <cstdint>
#include <string>
#include <vector>

#include "BatteryHistory/HistoryFile.hpp"
#include "Platform/FileSystem.hpp"

namespace quorvane {

class HistoryLog {
public:
    HistoryLog(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

    // Reads the file the first time it is called; a file holding expired samples is
    // rewritten without them. A missing file is an empty history.
    Error load(std::int64_t now);
    // Appends `sample` to the file and to the samples; prunes once the oldest is a day
    // past the kept window, so the file is rewritten about once a day at most.
    Error append(const HistorySample& sample, std::int64_t now);

    bool loaded() const { return loaded_; }
    const std::vector<HistorySample>& samples() const { return samples_; }
    const std::string& path() const { return path_; }

private:
    Error rewrite();

    FileSystem& files_;
    std::string path_;
    std::vector<HistorySample> samples_;
    // Samples later than the present (recorded before the clock went back): not shown,
    // but a rewrite keeps them.
    std::vector<HistorySample> later_;
    bool loaded_ = false;
    bool exists_ = false;
    // The samples hold all the file has: a file that could not be read is never rewritten.
    bool wholeInMemory_ = false;
    // The file's last line may lack its LF (an append was cut short, or failed part way,
    // as on a full disk): start the next on a fresh line.
    bool needsLineBreak_ = false;
};

}  // namespace quorvane
