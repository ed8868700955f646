/*
 * Reads the alert field's text into whole numbers and writes a list back as text; the parser
 * checks just the number syntax and leaves the rest to alertPercentages.
 */
#include "Configurations/AlertListText.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

#include "Configurations/SettingsFile.hpp"

namespace quorvane {

std::optional<std::vector<int>> parseAlertList(std::string_view text) {
    nlohmann::json numbers = nlohmann::json::array();
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !separator(text[end])) ++end;
        int value = 0;
        const auto [stop, error] = std::from_chars(text.data() + at, text.data() + end, value);
        // The number must fill its piece: in "20%" parsing stops at the percent sign and the whole
        // text is refused, as it is for a figure too large for int.
        if (error != std::errc() || stop != text.data() + end) return std::nullopt;
        numbers.push_back(value);
        at = end;
    }
    // The settings file's own rule decides what a valid list is.
    return alertPercentages(numbers);
}

std::string formatAlertList(const std::vector<int>& percents) {
    std::string text;
    for (int percent : percents) text += (text.empty() ? "" : ", ") + std::to_string(percent);
    return text;
}

}  // namespace quorvane
