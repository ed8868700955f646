#include "Translations/TranslationTable.hpp"

#include <nlohmann/json.hpp>

namespace quorvane {

const std::string& TranslationTable::text(std::string_view key) const {
    static const std::string none;
    auto found = texts_.find(std::string(key));
    return found == texts_.end() ? none : found->second;
}

std::string_view languageCode(std::string_view content) {
    const std::size_t end = content.find_last_not_of(" \t\r\n");
    return end == std::string_view::npos ? std::string_view() : content.substr(0, end + 1);
}

std::string translationFilePath(std::string_view languageCode) {
    std::string path = "src/Translations/";
    path.append(languageCode);
    path.append(".json");
    return path;
}

ParsedTranslations parseTranslationFile(std::string_view content) {
    // nlohmann skips a leading byte-order mark; a translation file must not have one.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") return {{}, "invalid character: byte-order mark at offset 0"};

    nlohmann::json document = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return {{}, "invalid JSON in translation file"};
    if (document.is_null()) return {};
    if (!document.is_object()) return {{}, "translation file does not hold a JSON object"};

    std::unordered_map<std::string, std::string> texts;
    for (const auto& [key, value] : document.items()) {
        if (value.is_null()) {
            texts[key] = "";
        } else if (value.is_string()) {
            texts[key] = value.get<std::string>();
        } else {
            return {{}, "translation \"" + key + "\" is not a string"};
        }
    }
    return {TranslationTable(std::move(texts)), std::nullopt};
}

Result<ParsedTranslations> LoadResourceFile(const Platform& platform) {
    auto language = platform.files.readWhole(kLanguageFilePath);
    if (!language.ok()) return Result<ParsedTranslations>::failure("Failed to read language file: " + *language.error);

    const std::string_view code = languageCode(language.value);
    const std::string path = translationFilePath(code);
    auto translations = platform.files.readWhole(path);
    constexpr std::string_view kFallbackCode = "en";
    const auto missing = platform.files.status(path);
    if (!translations.ok() && code != kFallbackCode && missing.ok() && missing.value == FileStatus::Missing) {
        auto english = platform.files.readWhole(translationFilePath(kFallbackCode));
        if (english.ok()) {
            ParsedTranslations parsed = parseTranslationFile(english.value);
            parsed.unknownCode = std::string(code);
            return Result<ParsedTranslations>::success(std::move(parsed));
        }
    }
    if (!translations.ok()) return Result<ParsedTranslations>::success({{}, translations.error});
    return Result<ParsedTranslations>::success(parseTranslationFile(translations.value));
}

}  // namespace quorvane
