#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // While loading: takes from `other` every key this table lacks; gives those keys.
    std::vector<std::string> fillFrom(const TranslationTable& other);

private:
    std::unordered_map<std::string, std::string> texts_;
};

inline constexpr const char* kLanguageFilePath = "src/Translations/language.txt";

// The code a language file names: its content without the blanks and line ends after it
// (an editor adds a line end). The settings page writes the two letters alone.
std::string_view languageCode(std::string_view languageFileContent);

// "src/Translations/<code>.json", the code used byte for byte.
std::string translationFilePath(std::string_view languageCode);

// Parses one translation file; any failure gives an empty table and the error.
struct ParsedTranslations {
    TranslationTable table;
    Error error;
    // Set to the language file's code when no translation file has that code and the
    // English one was loaded instead, so that no caption is blank.
    std::optional<std::string> unknownCode = std::nullopt;
    // The keys the language's file lacks, in key order, whose texts came from the
    // installed file of that language or else from English (a kept, edited file of an
    // older version lacks the newer keys).
    std::vector<std::string> missingKeys = {};
};
ParsedTranslations parseTranslationFile(std::string_view content);

// Reads the language file and its translation file. An unreadable language file fails
// with the message of a logged stop ("Failed to read language file: ..."); a code with
// no translation file falls back on English; every other failure gives an empty table
// with the error. A key the file lacks is taken from the same language's file in
// `installedDefaults` (a folder; empty: none), else from English (this tree's, then the
// installed one), so no caption is blank.
Result<ParsedTranslations> LoadResourceFile(const Platform& platform, std::string_view installedDefaults = {});

}  // namespace quorvane
