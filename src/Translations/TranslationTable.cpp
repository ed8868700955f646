#include "Translations/TranslationTable.hpp"

#include <nlohmann/json.hpp>

namespace quorvane {

const std::string& TranslationTable::text(std::string_view key) const {
    static const std::string none;
    auto found = texts_.find(std::string(key));
    return found == texts_.end() ? none : found->second;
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

    auto translations = platform.files.readWhole(translationFilePath(language.value));
    if (!translations.ok()) return Result<ParsedTranslations>::success({{}, translations.error});
    return Result<ParsedTranslations>::success(parseTranslationFile(translations.value));
}

}  // namespace quorvane
