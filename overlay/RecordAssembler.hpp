#pragma once
// Cuts the byte stream of one writer into five-line records.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::overlay {

using Record = std::array<std::string, 5>;

class RecordAssembler {
public:
    // Takes the next bytes; returns every record they complete, in order.
    std::vector<Record> add(std::string_view bytes);
    // Forgets a partial line or record, for the next writer.
    void reset();

private:
    std::string partialLine_;
    Record pending_;
    std::size_t linesInPending_ = 0;
};

}  // namespace quorvane::overlay
