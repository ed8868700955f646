#include "Shared/CaseFolding.hpp"

#include <algorithm>
#include <string>

#include "Shared/Utf8.hpp"

namespace quorvane {
namespace {

// Stands for a byte that does not start a valid UTF-8 sequence: above every code
// point, so it never folds and only equals the same byte.
constexpr char32_t kInvalidByteBase = 0x110000;

// Decodes the code point at the front of `text` and drops it; an invalid sequence
// yields its first byte alone, marked.
char32_t takeCodePoint(std::string_view& text) {
    const Utf8Sequence sequence = decodeUtf8(text, 0);
    if (sequence.length == 0) {
        const auto lead = static_cast<unsigned char>(text.front());
        text.remove_prefix(1);
        return kInvalidByteBase + lead;
    }
    text.remove_prefix(sequence.length);
    return sequence.codePoint;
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

namespace {

std::u32string folded(std::string_view text) {
    std::u32string codePoints;
    while (!text.empty()) codePoints.push_back(simpleCaseFold(takeCodePoint(text)));
    return codePoints;
}

}  // namespace

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return folded(text).find(folded(part)) != std::u32string::npos;
}

}  // namespace quorvane
