/*
 * Has the file system clear each folder in turn; a failure is printed and the loop goes on.
 */
#include "Common/LeftoverTempFiles.hpp"

namespace quorvane {

void removeLeftoverTempFiles(const Platform& platform, std::span<const std::string> folders) {
    for (const std::string& folder : folders) {
        if (auto error = platform.files.removeLeftoverTempFiles(folder))
            platform.console.out("Erro ao remover arquivos temporários: " + *error + "\n");
    }
}

}  // namespace quorvane
