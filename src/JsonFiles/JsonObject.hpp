#pragma once
// The text form of the data files that hold one JSON object (the whitelist, the games
// list, the settings): members by key, written compact and in a fixed order, so a file
// that did not change is written back byte for byte.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvane {

// std::map orders std::string keys by their bytes taken as unsigned, which is the
// order the file is written in.
using JsonObject = std::map<std::string, nlohmann::json>;

// Compact JSON (no blanks, no line breaks), object keys in ascending byte order, and
// besides what JSON requires, <, >, &, U+2028 and U+2029 written as \u escapes. A
// byte that is not part of valid UTF-8 is written as \ufffd, so the text stays JSON.
std::string serializeJsonObject(const JsonObject& entries);

// The object `content` holds; nullopt when it holds anything else (nothing but blanks,
// broken JSON, an array, null, nesting hundreds of levels deep, ...). A key given
// twice keeps its last value.
std::optional<JsonObject> parseJsonObject(std::string_view content);

// In the files that list names (the whitelist, the games), only the JSON string "true",
// exactly, lists a name; any other value keeps the name in the file, unlisted.
inline bool isListed(const nlohmann::json& value) {
    return value.is_string() && value.get_ref<const std::string&>() == "true";
}

}  // namespace quorvane
