#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Platform.hpp"

namespace quorvane {

// Key -> display text; a key the table lacks gives the empty text. Read-only after load.
class TranslationTable {
public:
    TranslationTable() = default;
    explicit TranslationTable(std::unordered_map<std::string, std::string> texts) : texts_(std::move(texts)) {}

    const std::string& text(std::string_view key) const;
    bool empty() const { return texts_.empty(); }
    std::size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};

inline constexpr const char* kLanguageFilePath = "src/Translations/language.txt";

// "src/Translations/<code>.json", the code used byte for byte.
std::string translationFilePath(std::string_view languageCode);

// Parses one translation file; any failure gives an empty table and the error.
struct ParsedTranslations {
    TranslationTable table;
    Error error;
};
ParsedTranslations parseTranslationFile(std::string_view content);

// Reads the language file and its translation file. An unreadable language file fails
// with the message of a logged stop ("Failed to read language file: ..."); every other
// failure gives an empty table with the error.
Result<ParsedTranslations> LoadResourceFile(const Platform& platform);

}  // namespace quorvane
