#include "Contents/Overlay/OverlayRunning/CaseFolding.hpp"

#include <algorithm>

namespace quorvane {
namespace {

// Stands for a byte that does not start a valid UTF-8 sequence: above every code
// point, so it never folds and only equals the same byte.
constexpr char32_t kInvalidByteBase = 0x110000;

std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the code point at the front of `text` and drops it; an invalid sequence
// yields its first byte alone, marked.
char32_t takeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = sequenceLength(lead);
    const char32_t invalid = kInvalidByteBase + lead;
    if (length == 0 || text.size() < length) {
        text.remove_prefix(1);
        return invalid;
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isContinuation(byte)) {
            text.remove_prefix(1);
            return invalid;
        }
        value = (value << 6) | (byte & 0x3Fu);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        text.remove_prefix(1);
        return invalid;
    }
    text.remove_prefix(length);
    return value;
}

}  // namespace

char32_t simpleCaseFold(char32_t codePoint) {
    const auto table = simpleCaseFoldingTable();
    auto found = std::lower_bound(table.begin(), table.end(), codePoint,
                                  [](const CaseFoldingPair& pair, char32_t value) { return pair.from < value; });
    return found != table.end() && found->from == codePoint ? found->to : codePoint;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    while (!a.empty() && !b.empty()) {
        if (simpleCaseFold(takeCodePoint(a)) != simpleCaseFold(takeCodePoint(b))) return false;
    }
    return a.empty() && b.empty();
}

}  // namespace quorvane
