#include "Common/LeftoverTempFiles.hpp"

#include <string>

#include "Optmizer/Optimizer.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {
namespace {

std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

}  // namespace

void removeLeftoverTempFiles(const Platform& platform) {
    for (const char* written : {kWhitelistPath, kLanguageFilePath, kClosedProcessLogPath}) {
        if (auto error = platform.files.removeLeftoverTempFiles(folderOf(written)))
            platform.console.out("Erro ao remover arquivos temporários: " + *error + "\n");
    }
}

}  // namespace quorvane
