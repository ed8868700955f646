#pragma once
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
    // object is copied to the backup file before the first write replaces it.
    static Result<std::shared_ptr<WhitelistEditor>> open(const Platform& platform,
                                                         const std::vector<std::string>& candidates);

    // The names to show a box for, with the values they are edited from.
    const WhitelistMap& entries() const { return editable_; }
    // Whether the name's box starts ticked: its merged value is the string "true".
    bool startsTicked(const std::string& name) const;

    // Stores the string "true" or "false" for the name and writes the whole whitelist.
    // The page does not report a failed write; the error is returned for the caller.
    Error toggle(const std::string& name, bool ticked);

private:
    explicit WhitelistEditor(const Platform& platform) : platform_(platform) {}
    Error load(const std::vector<std::string>& candidates);
    Result<std::string> read() const;
    Error fillEmptyFile(const std::vector<std::string>& candidates);
    Error write(const WhitelistMap& entries);
    Error backUpBrokenContent();

    Platform platform_;
    WhitelistMap merged_;
    WhitelistMap editable_;
    // The file still holds content that is not a JSON object and has no backup yet.
    bool brokenContentOnDisk_ = false;
    std::string brokenContent_;
};

}  // namespace quorvane
