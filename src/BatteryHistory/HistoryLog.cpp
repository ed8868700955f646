#include "BatteryHistory/HistoryLog.hpp"

#include <algorithm>

namespace quorvane {

Error HistoryLog::load(std::int64_t now) {
    if (loaded_) return std::nullopt;
    loaded_ = true;
    const auto status = files_.status(path_);
    if (!status.ok()) return status.error;
    if (status.value == FileStatus::Missing) {
        wholeInMemory_ = true;
        return std::nullopt;
    }
    exists_ = true;
    const auto content = files_.readWhole(path_);
    if (!content.ok()) return content.error;
    wholeInMemory_ = true;
    ParsedHistory parsed = parseHistory(content.value, now);
    samples_ = std::move(parsed.samples);
    later_ = std::move(parsed.later);
    needsLineBreak_ = parsed.cutShort;
    return parsed.expired > 0 ? rewrite() : std::nullopt;
}

Error HistoryLog::append(const HistorySample& sample, std::int64_t now) {
    // After the clock went back, what was recorded later than now lies in the future:
    // the file keeps it, the samples stay in time order without it.
    while (!samples_.empty() && samples_.back().time > sample.time) {
        later_.insert(later_.begin(), samples_.back());
        samples_.pop_back();
    }
    samples_.push_back(sample);
    if (wholeInMemory_ && samples_.front().time < now - kHistoryKeptSeconds - 24 * 3600) {
        const auto kept = std::find_if(samples_.begin(), samples_.end(),
                                       [now](const HistorySample& s) { return s.time >= now - kHistoryKeptSeconds; });
        samples_.erase(samples_.begin(), kept);
        return rewrite();
    }
    std::string bytes;
    if (!exists_) bytes = kHistoryFileHeader;
    if (needsLineBreak_) bytes.push_back('\n');
    bytes += formatSample(sample);
    if (Error failed = files_.appendTo(path_, bytes)) {
        // What reached the file, if anything, may end without its LF: the next sample
        // starts on a line of its own (a blank line costs nothing). A header cut short
        // is completed by the next one as a comment line.
        needsLineBreak_ = needsLineBreak_ || exists_;
        return failed;
    }
    exists_ = true;
    needsLineBreak_ = false;
    return std::nullopt;
}

Error HistoryLog::rewrite() {
    std::vector<HistorySample> all = samples_;
    all.insert(all.end(), later_.begin(), later_.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const HistorySample& a, const HistorySample& b) { return a.time < b.time; });
    if (Error failed = files_.replaceWhole(path_, formatHistory(all))) return failed;
    exists_ = true;
    needsLineBreak_ = false;
    return std::nullopt;
}

}  // namespace quorvane
