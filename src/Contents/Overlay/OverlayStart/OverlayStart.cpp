/*
 * Locates the overlay program, starts it and hands over to the connection step. The path is looked
 * for in the working directory's data tree, then in the tree beside the executable; the
 * executable's own folder is the last resort and is returned without a check that the file exists.
 */
#include "Contents/Overlay/OverlayStart/OverlayStart.hpp"

#include <string>

#include "DataTree/DataTree.hpp"

namespace quorvane {

namespace {

bool exists(const Platform& platform, const std::string& path) {
    auto status = platform.files.status(path);
    return status.ok() && status.value == FileStatus::Exists;
}

// `relative` (with '/') under `folder`, spelled with `separator`.
std::string below(const std::string& folder, std::string_view relative, char separator) {
    std::string path = folder;
    if (path.empty() || path.back() != separator) path += separator;
    for (char c : relative) path += c == '/' ? separator : c;
    return path;
}

}  // namespace

std::string overlayProgramPath(const Platform& platform) {
    if (exists(platform, std::string(kOverlayExePath))) return std::string(kOverlayExePath);
    auto executable = platform.launcher.ownExecutablePath();
    if (!executable.ok()) return std::string(kOverlayExePath);
    // A backslash anywhere in the executable's path makes the whole result use backslashes: for
    // C:\Q\q.exe the tree's path becomes C:\Q\src\Contents\Overlay\Overlay.exe.
    const char separator = executable.value.find('\\') != std::string::npos ? '\\' : '/';
    const std::string folder = parentFolder(executable.value);
    // The zip keeps it in its own data tree, which a per-user tree does not copy.
    const std::string inProgramsTree = below(folder, kOverlayExePath, separator);
    if (exists(platform, inProgramsTree)) return inProgramsTree;
    return below(folder, kOverlayFileName, separator);
}

Error Start(const Platform& platform, OverlayStarts& starts, const std::function<void()>& connect) {
    const std::string program = overlayProgramPath(platform);
    // Another user's overlay is never run, by root least of all.
    if (Error refused = platform.files.changedOnlyByTrusted(program);
        refused && refused->find(kUntrustedFileText) != std::string::npos) {
        platform.console.err("Overlay not started: " + *refused + "\n");
        return refused;
    }
    auto started = platform.launcher.startDetachedIdentified(program, {});
    if (!started.ok()) {
        platform.console.out("Erro ao iniciar o processo: " + *started.error + "\n");
        return started.error;
    }
    // Must come before `connect`: the connection step looks the overlay up with these starts, and
    // could otherwise pass over one whose executable cannot be compared.
    starts.remember(platform.processes, started.value);
    connect();
    return std::nullopt;
}

}  // namespace quorvane
