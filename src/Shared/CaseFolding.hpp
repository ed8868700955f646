#pragma once
// Comparing names without regard to letter case, by Unicode simple case folding.
#include <span>
#include <string_view>

namespace quorvane {

struct CaseFoldingPair {
    char32_t from;
    char32_t to;
};

// Every code point that simple case folding changes, in ascending order of `from`.
std::span<const CaseFoldingPair> simpleCaseFoldingTable();

// The simple case folding of one code point (itself when the table lacks it).
char32_t simpleCaseFold(char32_t codePoint);

// True when the UTF-8 texts are equal after folding each code point. A byte that is
// not part of valid UTF-8 only matches the same byte.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// True when `part`, folded the same way, occurs in `text`; an empty part occurs in any text.
bool containsIgnoringCase(std::string_view text, std::string_view part);

}  // namespace quorvane
