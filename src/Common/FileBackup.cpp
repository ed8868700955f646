#include "Common/FileBackup.hpp"

namespace quorvane {

Result<std::string> freeBackupPath(const FileSystem& files, const std::string& path) {
    for (int number = 0; number < kMaxBackups; ++number) {
        std::string backup = path + ".bak";
        if (number > 0) backup.append(".").append(std::to_string(number));
        auto status = files.status(backup);
        if (!status.ok()) return Result<std::string>::failure(*status.error);
        if (status.value == FileStatus::Missing) return Result<std::string>::success(std::move(backup));
    }
    return Result<std::string>::failure("no free backup name beside " + path);
}

Error backUpBrokenContent(const Platform& platform, const std::string& path, const std::string& content) {
    // Only what this user may replace is copied, and never readable by more people than
    // the original: a link planted to someone else's file must not leak its content.
    auto mode = platform.files.writtenFileMode(path);
    if (!mode.ok()) {
        platform.console.out("O conteúdo de " + path + " não foi copiado: " + *mode.error + "\n");
        return mode.error;
    }
    auto backup = freeBackupPath(platform.files, path);
    if (!backup.ok()) return backup.error;
    Error failure = platform.files.createEmpty(backup.value, mode.value & 0755);
    if (!failure) failure = platform.files.replaceWhole(backup.value, content);
    if (failure) {
        platform.console.out("Falha ao guardar o conteúdo de " + path + " em " + backup.value + ": " + *failure + "\n");
        return failure;
    }
    platform.console.out("O arquivo " + path + " não continha um objeto JSON; o conteúdo foi guardado em " +
                         backup.value + "\n");
    return std::nullopt;
}

}  // namespace quorvane
