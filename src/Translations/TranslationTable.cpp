/*
 * Loads the display texts of the chosen language into a key-to-text table. The language file gives
 * a code, the code gives a path, and the file parsed from there becomes a table whose gaps are
 * filled from further files. The order of those files matters: a key once present is not replaced,
 * so the earlier source wins.
 */
#include "Translations/TranslationTable.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quorvane {

const std::string& TranslationTable::text(std::string_view key) const {
    // Static because a reference to it is returned, which must stay valid after the call.
    static const std::string none;
    auto found = texts_.find(std::string(key));
    return found == texts_.end() ? none : found->second;
}

std::vector<std::string> TranslationTable::fillFrom(const TranslationTable& other) {
    std::vector<std::string> taken;
    for (const auto& [key, text] : other.texts_)
        if (texts_.emplace(key, text).second) taken.push_back(key);
    std::sort(taken.begin(), taken.end());
    return taken;
}

std::string_view languageCode(std::string_view content) {
    // Only the end is trimmed: "pt\r\n" gives "pt", while a leading blank stays. The result points
    // into `content`, which must outlive it.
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
    // A file holding just null counts as an empty table without an error, so its keys can still be
    // filled.
    if (document.is_null()) return {};
    if (!document.is_object()) return {{}, "translation file does not hold a JSON object"};

    std::unordered_map<std::string, std::string> texts;
    for (const auto& [key, value] : document.items()) {
        if (value.is_null()) {
            // A null value leaves the key present with an empty text, so fillMissingKeys does not
            // replace it.
            texts[key] = "";
        } else if (value.is_string()) {
            texts[key] = value.get<std::string>();
        } else {
            // One value of another type discards the whole file, the entries read before it
            // included.
            return {{}, "translation \"" + key + "\" is not a string"};
        }
    }
    return {TranslationTable(std::move(texts)), std::nullopt};
}

namespace {

constexpr std::string_view kFallbackCode = "en";

// The table of a translation file that reads and parses; none otherwise.
std::optional<TranslationTable> readTable(const Platform& platform, const std::string& path) {
    auto content = platform.files.readWhole(path);
    if (!content.ok()) return std::nullopt;
    ParsedTranslations parsed = parseTranslationFile(content.value);
    if (parsed.error) return std::nullopt;
    return std::move(parsed.table);
}

// Fills the keys `loaded` lacks from the installed file of its language, then English.
void fillMissingKeys(const Platform& platform, std::string_view code, std::string_view installedDefaults,
                     ParsedTranslations& loaded) {
    // With an installed folder, "pt" tries installed pt, this tree's English, then installed
    // English; "en" tries just the installed English, since the tree's own is the table being
    // filled.
    std::vector<std::string> paths;
    const auto installed = [&](std::string_view language) {
        return std::string(installedDefaults) + "/" + translationFilePath(language);
    };
    if (!installedDefaults.empty()) paths.push_back(installed(code));
    if (code != kFallbackCode) paths.push_back(translationFilePath(kFallbackCode));
    if (!installedDefaults.empty() && code != kFallbackCode) paths.push_back(installed(kFallbackCode));
    for (const auto& path : paths) {
        auto table = readTable(platform, path);
        if (!table) continue;
        auto taken = loaded.table.fillFrom(*table);
        // No key is listed twice: once taken it is in the table, so a later file cannot add it
        // again.
        loaded.missingKeys.insert(loaded.missingKeys.end(), taken.begin(), taken.end());
    }
    std::sort(loaded.missingKeys.begin(), loaded.missingKeys.end());
}

}  // namespace

Result<ParsedTranslations> LoadResourceFile(const Platform& platform, std::string_view installedDefaults) {
    auto language = platform.files.readWhole(kLanguageFilePath);
    if (!language.ok()) return Result<ParsedTranslations>::failure("Failed to read language file: " + *language.error);

    const std::string_view code = languageCode(language.value);
    const std::string path = translationFilePath(code);
    auto translations = platform.files.readWhole(path);
    const auto missing = platform.files.status(path);
    // English stands in only when the file is confirmed missing; one that exists but cannot be
    // read reports its own error below.
    if (!translations.ok() && code != kFallbackCode && missing.ok() && missing.value == FileStatus::Missing) {
        auto english = platform.files.readWhole(translationFilePath(kFallbackCode));
        if (english.ok()) {
            ParsedTranslations parsed = parseTranslationFile(english.value);
            parsed.unknownCode = std::string(code);
            return Result<ParsedTranslations>::success(std::move(parsed));
        }
    }
    // Still a success, with the error inside: only an unreadable language file fails the Result
    // itself.
    if (!translations.ok()) return Result<ParsedTranslations>::success({{}, translations.error});
    ParsedTranslations parsed = parseTranslationFile(translations.value);
    if (!parsed.error) fillMissingKeys(platform, code, installedDefaults, parsed);
    return Result<ParsedTranslations>::success(std::move(parsed));
}

}  // namespace quorvane
