#include "DataTree/DataTree.hpp"

#include <cstdint>

#include "Platform/WorkingDirectory.hpp"

namespace quorvane {
namespace {

constexpr std::string_view kInstalledDefaults = "share/quorvane";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string joined(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    if (path.empty() || !isSeparator(path.back())) path += '/';
    path.append(relative);
    return path;
}

bool holdsDataTree(const FileSystem& files, std::string_view folder) {
    auto status = files.status(joined(folder, kDataTreeMarker));
    return status.ok() && status.value == FileStatus::Exists;
}

bool isAbsolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

Result<std::string> perUserRoot(const StartFacts& facts) {
    if (isAbsolute(facts.xdgDataHome)) return Result<std::string>::success(joined(*facts.xdgDataHome, "quorvane"));
    if (isAbsolute(facts.home)) return Result<std::string>::success(joined(*facts.home, ".local/share/quorvane"));
    return Result<std::string>::failure("no folder for the user's data: neither XDG_DATA_HOME nor HOME is an absolute path");
}

Error copyIfMissing(FileSystem& files, const std::string& from, const std::string& to) {
    auto status = files.status(to);
    if (!status.ok()) return status.error;
    if (status.value == FileStatus::Exists) return std::nullopt;
    auto content = files.readWhole(from);
    if (!content.ok()) return content.error;
    return files.replaceWhole(to, content.value);
}

}  // namespace

std::vector<std::string_view> shippedDataFiles() {
    return {
        kDataTreeMarker,
        "src/Translations/pt.json",
        "src/Translations/en.json",
        "src/Translations/es.json",
        "src/Configurations/whitelist.json",
        "src/Optmizer/SystemProcessList.txt",
        "assets/Dragon.png",
        "assets/DragonIcon.png",
    };
}

Result<std::string> enterDataTree(const Platform& platform) {
    using Path = Result<std::string>;
    auto workingDirectory = currentWorkingDirectory();
    if (!workingDirectory.ok()) return workingDirectory;
    auto executable = platform.launcher.ownExecutablePath();
    if (!executable.ok()) return executable;
    const StartFacts facts{workingDirectory.value, executable.value, environmentVariable("XDG_DATA_HOME"),
                           environmentVariable("HOME")};
    auto choice = chooseDataTree(facts, platform.files);
    if (!choice.ok()) return Path::failure(*choice.error);
    if (auto error = fillDataTree(choice.value, platform.files)) return Path::failure("Failed to prepare " + choice.value.root + ": " + *error);
    if (choice.value.root != facts.workingDirectory) {
        if (auto error = changeWorkingDirectory(choice.value.root)) return Path::failure(*error);
    }
    return currentWorkingDirectory();
}

std::string dataTreeKey(std::string_view canonicalRoot) {
    // FNV-1a, 64 bits: the same in every build and on every OS.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : canonicalRoot) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) key[static_cast<std::size_t>(i)] = kDigits[hash & 0xfu];
    return key;
}

std::string parentFolder(std::string_view path) {
    while (path.size() > 1 && isSeparator(path.back())) path.remove_suffix(1);
    auto separator = path.find_last_of("/\\");
    if (separator == std::string_view::npos) return ".";
    if (separator == 0) return std::string(path.substr(0, 1));
    return std::string(path.substr(0, separator));
}

Result<DataTreeChoice> chooseDataTree(const StartFacts& facts, const FileSystem& files) {
    using Choice = Result<DataTreeChoice>;
    if (holdsDataTree(files, facts.workingDirectory))
        return Choice::success({DataTreeSource::WorkingDirectory, facts.workingDirectory, {}});
    const std::string executableFolder = parentFolder(facts.executablePath);
    if (holdsDataTree(files, executableFolder))
        return Choice::success({DataTreeSource::ExecutableFolder, executableFolder, {}});
    const std::string defaults = joined(parentFolder(parentFolder(executableFolder)), kInstalledDefaults);
    if (holdsDataTree(files, defaults)) {
        auto root = perUserRoot(facts);
        if (!root.ok()) return Choice::failure(*root.error);
        return Choice::success({DataTreeSource::PerUser, root.value, defaults});
    }
    return Choice::success({DataTreeSource::WorkingDirectory, facts.workingDirectory, {}});
}

Error fillDataTree(const DataTreeChoice& choice, FileSystem& files) {
    if (choice.source != DataTreeSource::PerUser) return std::nullopt;
    if (auto error = files.createFolders(joined(choice.root, kLogFolder))) return error;
    for (std::string_view file : shippedDataFiles()) {
        const std::string target = joined(choice.root, file);
        if (auto error = files.createFolders(parentFolder(target))) return error;
        if (auto error = copyIfMissing(files, joined(choice.defaults, file), target)) return error;
    }
    return std::nullopt;
}

}  // namespace quorvane
