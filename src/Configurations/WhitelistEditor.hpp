#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Platform/Platform.hpp"

namespace quorvane {

inline constexpr const char* kWhitelistBackupPath = "src/Configurations/whitelist.json.bak";

// One settings page's view of the whitelist file. Building it brings the file up to
// date with the current candidates; every toggle rewrites the whole file.
class WhitelistEditor {
public:
    // Reads the file, fills it when it is empty, adds the candidates it lacks as the
    // literal false and writes it back, then reads it once more for editing. A file that
    // cannot be read, or an empty file that cannot be filled, gives no editor but the
    // message of a logged stop, with nothing done after it. Content that is not a JSON
    // object is copied to a new backup file (never over an earlier one) before the first
    // write replaces it.
    static Result<std::shared_ptr<WhitelistEditor>> open(const Platform& platform,
                                                         const std::vector<std::string>& candidates);

    // The names to show a box for, with the values they are edited from.
    const JsonObject& entries() const { return editable_; }
    // Whether the name's box starts ticked: its merged value is the string "true".
    bool startsTicked(const std::string& name) const;

    // Reads the file afresh and sets only this name to the string "true" or "false", so
    // what another instance or a hand edit changed meanwhile is kept. Gives whether the
    // file whitelists the name afterwards: `ticked` on success; on failure the error and
    // what the file holds (the state before the tick when it cannot be read).
    Result<bool> toggle(const std::string& name, bool ticked);
    // Whitelists a name, written as the string "true", in the same way.
    Error add(const std::string& name);
    // Takes a name out of the file in the same way.
    Error remove(const std::string& name);
    // Takes what the file holds now as the names to show, after another program changed
    // it; true when that differs from what was shown. A file it cannot read or parse
    // leaves everything as it was.
    bool reload();

private:
    explicit WhitelistEditor(const Platform& platform) : platform_(platform) {}
    // The file's entries as they are now; content that is not a JSON object is an error,
    // unless it is the broken content this page could not back up yet.
    Result<JsonObject> current() const;
    Error change(const std::function<void(JsonObject&)>& edit);
    Error load(const std::vector<std::string>& candidates);
    Result<std::string> read() const;
    Error fillEmptyFile(const std::vector<std::string>& candidates);
    Error write(const JsonObject& entries);
    Error writeText(const std::string& text);

    Platform platform_;
    JsonObject merged_;
    JsonObject editable_;
    // The file still holds content that is not a JSON object and has no backup yet.
    bool brokenContentOnDisk_ = false;
    std::string brokenContent_;
};

}  // namespace quorvane
