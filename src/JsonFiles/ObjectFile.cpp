/*
 * Reads a JSON object file into its members or the reason there are none, and builds a read, edit
 * and replace cycle on that; a failed read or backup ends the cycle before the edit.
 */
#include "JsonFiles/ObjectFile.hpp"

#include "Common/FileBackup.hpp"

namespace quorvane {

ObjectFileContent readObjectFile(const Platform& platform, const std::string& path) {
    ObjectFileContent content;
    auto status = platform.files.status(path);
    if (status.ok() && status.value == FileStatus::Missing) return content;
    // A failed status call also lands here, so the read decides whether there is an error.
    auto text = platform.files.readWhole(path);
    if (!text.ok()) {
        content.unreadable = text.error;
    } else if (auto parsed = parseJsonObject(text.value)) {
        content.members = std::move(*parsed);
    } else if (!text.value.empty()) {
        // Empty text has nothing to lose and counts as no members; blanks alone count as broken.
        content.broken = std::move(text.value);
    }
    return content;
}

Error changeObjectFile(const Platform& platform, const std::string& path,
                       const std::function<void(JsonObject&)>& edit) {
    ObjectFileContent content = readObjectFile(platform, path);
    if (content.unreadable) return content.unreadable;
    if (content.broken) {
        if (auto failure = backUpBrokenContent(platform, path, *content.broken)) return failure;
    }
    edit(content.members);
    return platform.files.replaceWhole(path, serializeJsonObject(content.members));
}

}  // namespace quorvane
