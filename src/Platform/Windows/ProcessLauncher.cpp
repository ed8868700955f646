#include "Platform/Windows/ProcessLauncher.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {

using windows::ChildStreams;

namespace {

// ERROR_ELEVATION_REQUIRED, which mingw-w64's headers lack: the program's manifest asks
// for administrator rights.
constexpr DWORD kElevationRequired = 740;

}  // namespace

Error WindowsProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments) {
    return windows::startChild(program, arguments, ChildStreams::AllNull).error;
}

Result<ProcessIdentity> WindowsProcessLauncher::startDetachedIdentified(const std::string& program,
                                                                        const std::vector<std::string>& arguments) {
    auto child = windows::startChild(program, arguments, ChildStreams::AllNull);
    if (!child.ok()) return Result<ProcessIdentity>::failure(*child.error);
    ProcessIdentity identity{static_cast<std::int32_t>(GetProcessId(child.value.get())), 0};
    if (auto created = windows::creationTime(child.value.get()); created.ok()) identity.started = created.value;
    std::lock_guard lock(mutex_);
    std::erase_if(identifiedStarts_,
                  [](const windows::Handle& earlier) { return WaitForSingleObject(earlier.get(), 0) != WAIT_TIMEOUT; });
    identifiedStarts_.push_back(std::move(child.value));
    return Result<ProcessIdentity>::success(identity);
}

Error WindowsProcessLauncher::startInheritingStreams(const std::string& program,
                                                     const std::vector<std::string>& arguments) {
    return windows::startChild(program, arguments, ChildStreams::InheritAll).error;
}

std::optional<StartFailure> WindowsProcessLauncher::startAsRecorded(const std::string& program,
                                                                    const LaunchRecord& launch) {
    auto failure = windows::startInFolder(launch.program.empty() ? program : launch.program, launch.arguments,
                                          launch.workingFolder);
    if (!failure) return std::nullopt;
    return StartFailure{failure->text, failure->code == kElevationRequired};
}

Result<std::string> WindowsProcessLauncher::ownExecutablePath() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return Result<std::string>::failure(windows::lastErrorText("GetModuleFileName"));
        // A cut path fills the whole buffer; try again with more room.
        if (length < path.size()) {
            path.resize(length);
            auto utf8 = windows::utf8FromWide(path);
            if (!utf8.ok()) return Result<std::string>::failure("GetModuleFileName: " + *utf8.error);
            return utf8;
        }
        if (path.size() >= 32768) return Result<std::string>::failure("GetModuleFileName: path too long");
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> WindowsProcessLauncher::ownArguments() const {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (words == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(windows::toUtf8(words[i]));
    LocalFree(words);
    return arguments;
}

}  // namespace quorvane
