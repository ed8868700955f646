#include "RecordAssembler.hpp"

namespace quorvane::overlay {
namespace {

// A line longer than any figure can only come from a confused writer; keeping it whole
// would let it grow without bound.
constexpr std::size_t kMaxLineLength = 256;

}  // namespace

std::vector<Record> RecordAssembler::add(std::string_view bytes) {
    std::vector<Record> complete;
    for (char byte : bytes) {
        if (byte != '\n') {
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

void RecordAssembler::reset() {
    partialLine_.clear();
    pending_ = {};
    linesInPending_ = 0;
}

}  // namespace quorvane::overlay
