/*
 * Gathers the folders of five fixed file paths and the log folder, in order of first appearance.
 */
#include "ReplacedFileFolders.hpp"

#include <algorithm>

#include "Configurations/SettingsFile.hpp"
#include "DataTree/DataTree.hpp"
#include "Configurations/GamesList.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

std::vector<std::string> replacedFileFolders() {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string folder) {
        // Compares the text exactly, so one folder spelled two ways would be listed twice.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    };
    for (const char* replaced : {kWhitelistPath, kSettingsPath, kGamesPath, kLanguageFilePath, kClosedProcessLogPath})
        add(parentFolder(replaced));
    // Already a folder, so no parent is taken.
    add(std::string(kLogFolder));  // the battery histories
    return folders;
}

}  // namespace quorvane
