#pragma once
// The whitelist file's text form: one JSON object from image name to any JSON value.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorvane {

inline constexpr const char* kWhitelistPath = "src/Configurations/whitelist.json";

// std::map orders std::string keys by their bytes taken as unsigned, which is the
// order the file is written in.
using WhitelistMap = std::map<std::string, nlohmann::json>;

// Compact JSON (no blanks, no line breaks), object keys in ascending byte order, and
// besides what JSON requires, <, >, &, U+2028 and U+2029 written as \u escapes. A
// byte that is not part of valid UTF-8 is written as \ufffd, so the text stays JSON.
std::string serializeWhitelist(const WhitelistMap& entries);

// The object `content` holds; nullopt when it holds anything else (nothing but blanks,
// broken JSON, an array, null, nesting hundreds of levels deep, ...). A key given
// twice keeps its last value.
std::optional<WhitelistMap> parseWhitelist(std::string_view content);

// Only the JSON string "true", exactly, whitelists a name.
bool isWhitelisted(const nlohmann::json& value);

}  // namespace quorvane
