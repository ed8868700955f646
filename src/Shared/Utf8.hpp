#pragma once
// Reading UTF-8 one code point at a time.
#include <cstddef>
#include <string_view>

namespace quorvane {

struct Utf8Sequence {
    char32_t codePoint = 0;
    // Bytes the sequence takes; 0 when the bytes at the start are not well-formed UTF-8
    // (a stray continuation, a cut sequence, an overlong form, a surrogate, or a code
    // point past U+10FFFF).
    std::size_t length = 0;
};

// Decodes the sequence that starts `at` bytes into `text` (`at` < text.size()).
Utf8Sequence decodeUtf8(std::string_view text, std::size_t at);

}  // namespace quorvane
