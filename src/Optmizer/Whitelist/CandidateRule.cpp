#include "Optmizer/Whitelist/CandidateRule.hpp"

#include <array>

#include "Shared/CaseFolding.hpp"

namespace quorvane {

bool HasPath(std::string_view exePath) { return !exePath.empty(); }

bool HasUser(std::string_view user) { return !user.empty(); }

bool PathNotFromWindowsDir(std::string_view exePath, SystemFolderTest isInSystemFolder) {
    static constexpr std::array<std::string_view, 3> systemTexts{"Windows", "windows", "system32"};
    for (auto text : systemTexts)
        if (exePath.find(text) != std::string_view::npos) return false;
    return !isInSystemFolder(exePath);
}

bool IsNotImportantName(const Platform& platform, std::string_view name, NameCase nameCase) {
    auto list = platform.files.readWhole(kSystemProcessListPath);
    if (!list.ok()) {
        platform.console.out("Erro ao ler o arquivo: " + *list.error + "\n");
        return false;
    }
    if (nameCase == NameCase::IgnoreCase) return !containsIgnoringCase(list.value, name);
    return list.value.find(name) == std::string::npos;
}

bool isCandidate(const Platform& platform, const ProcessInfo& process, NameCase nameCase) {
    return HasPath(process.ExePath) && HasUser(process.User) && PathNotFromWindowsDir(process.ExePath) &&
           IsNotImportantName(platform, process.Name, nameCase);
}

}  // namespace quorvane
