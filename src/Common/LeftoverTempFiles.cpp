#include "Common/LeftoverTempFiles.hpp"

#include "DataTree/DataTree.hpp"
#include "Optmizer/Optimizer.hpp"
#include "Optmizer/Whitelist/WhitelistJson.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

void removeLeftoverTempFiles(const Platform& platform) {
    for (const char* written : {kWhitelistPath, kLanguageFilePath, kClosedProcessLogPath}) {
        if (auto error = platform.files.removeLeftoverTempFiles(parentFolder(written)))
            platform.console.out("Erro ao remover arquivos temporários: " + *error + "\n");
    }
}

}  // namespace quorvane
