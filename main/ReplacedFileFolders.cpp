#include "ReplacedFileFolders.hpp"

#include "DataTree/DataTree.hpp"
#include "Optmizer/ClosedProgramsLog.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

std::vector<std::string> replacedFileFolders() {
    std::vector<std::string> folders;
    for (const char* replaced : {kWhitelistPath, kLanguageFilePath, kClosedProcessLogPath})
        folders.push_back(parentFolder(replaced));
    return folders;
}

}  // namespace quorvane
