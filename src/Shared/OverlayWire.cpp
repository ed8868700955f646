#include "Shared/OverlayWire.hpp"

namespace quorvane {
namespace {

constexpr char kLineEnd = '\n';

// A line longer than any figure can only come from a confused writer; keeping it whole
// would let it grow without bound.
constexpr std::size_t kMaxLineLength = 256;

}  // namespace

OverlayRecord desktopRecord() { return {std::string(kDesktopState), "0", "0", "0", "0"}; }

bool isDesktopRecord(const OverlayRecord& record) { return record[kStateField] == kDesktopState; }

std::string overlayLine(std::string_view field) {
    std::string line(field);
    line.push_back(kLineEnd);
    return line;
}

std::vector<OverlayRecord> OverlayRecordAssembler::add(std::string_view bytes) {
    std::vector<OverlayRecord> complete;
    for (char byte : bytes) {
        if (byte != kLineEnd) {
            if (partialLine_.size() < kMaxLineLength) partialLine_.push_back(byte);
            continue;
        }
        pending_[linesInPending_++] = std::move(partialLine_);
        partialLine_.clear();
        if (linesInPending_ == pending_.size()) {
            complete.push_back(std::move(pending_));
            pending_ = {};
            linesInPending_ = 0;
        }
    }
    return complete;
}

void OverlayRecordAssembler::reset() {
    partialLine_.clear();
    pending_ = {};
    linesInPending_ = 0;
}

}  // namespace quorvane
