#pragma once
// A user-edited data file that holds one JSON object (JsonObject.hpp): reading it
// with its three ways of holding nothing usable, and changing it without losing what a
// broken file held.
#include <functional>
#include <optional>
#include <string>

#include "JsonFiles/JsonObject.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

struct ObjectFileContent {
    // The file's members; empty when it is missing, empty, unreadable or broken.
    JsonObject members;
    // The file exists but cannot be read; nothing may replace it.
    Error unreadable;
    // The file's text when it holds something other than a JSON object.
    std::optional<std::string> broken;
};

ObjectFileContent readObjectFile(const Platform& platform, const std::string& path);

// Reads `path`, lets `edit` change its members and writes them back. An unreadable file
// is left alone (its error returned); a broken one is backed up before it is replaced.
Error changeObjectFile(const Platform& platform, const std::string& path, const std::function<void(JsonObject&)>& edit);

}  // namespace quorvane
