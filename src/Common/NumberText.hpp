#pragma once
// Figures in the data files and the texts: fixed decimals with a decimal point whatever
// the locale, and strict parsing of a whole field.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorvane {

// `value` with exactly `decimals` decimals; a figure that is not finite is written as 0.
inline std::string fixedDecimals(double value, int decimals) {
    std::array<char, 64> buffer{};
    const double shown = std::isfinite(value) ? value : 0.0;
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed,
                                      decimals);
    if (error != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

// The number the whole of `field` is, or nullopt (empty, trailing text, out of range).
template <class Number>
std::optional<Number> parseNumber(std::string_view field) {
    Number value{};
    const char* end = field.data() + field.size();
    auto [stop, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc() || stop != end || field.empty()) return std::nullopt;
    return value;
}

}  // namespace quorvane
