#include "Shared/Utf8.hpp"

namespace quorvane {

Utf8Sequence decodeUtf8(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t offset) -> unsigned char {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    // The range of the second byte; the first and the last leads of a length exclude
    // the overlong forms, 0xED the surrogates and 0xF4 what lies past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char continuation = byte(i);
        if (continuation < (i == 1 ? low : 0x80) || continuation > (i == 1 ? high : 0xBF)) return {};
        value = (value << 6) | (continuation & 0x3Fu);
    }
    return {value, length};
}

}  // namespace quorvane
