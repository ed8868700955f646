#include "Platform/Windows/ProcessKiller.hpp"

#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <cstddef>

#include "Shared/CaseFolding.hpp"
#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/ImageName.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/TaskkillCommand.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::Handle;

std::string ownImageName() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return windows::baseName(windows::toUtf8(path));
}

// The file name of the image the process runs, read through its handle.
Result<std::string> imageNameOf(HANDLE process) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            path.resize(length);
            return Result<std::string>::success(windows::baseName(windows::toUtf8(path)));
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return Result<std::string>::failure(windows::lastErrorText("QueryFullProcessImageName"));
        path.resize(path.size() * 2);
    }
}

// 0 when the time cannot be read, which no started process has.
std::uint64_t creationTicks(HANDLE process) {
    auto created = windows::creationTime(process);
    return created.ok() ? created.value : 0;
}

bool stillRuns(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// A process held by the handle its identity was read through: while the handle is open
// the system gives its id to no other process.
struct HeldProcess {
    Handle handle;
    ProcessIdentity identity;
};

// This user's running processes of that image name, this process left out. The
// snapshot gives only candidate ids: each is opened, and its image name, owner and
// creation time are read through that one handle, so what is held is what was checked
// even when an id changed hands after the snapshot. Another user's process, a
// service's, or one that cannot be asked whose it is, is never among them.
Result<std::vector<HeldProcess>> holdOwnProcessesNamed(const std::string& imageName) {
    using Held = Result<std::vector<HeldProcess>>;
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Held::failure(*own.error);
    auto table = windows::takeProcessSnapshot();
    if (!table.ok()) return Held::failure(*table.error);
    const auto ownPid = static_cast<std::int32_t>(GetCurrentProcessId());
    std::vector<HeldProcess> held;
    for (const auto& entry : table.value) {
        if (entry.pid == ownPid || !equalIgnoringCase(entry.name, imageName)) continue;
        Handle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(entry.pid)));
        if (!process) continue;
        auto name = imageNameOf(process.get());
        if (!name.ok() || !equalIgnoringCase(name.value, imageName)) continue;
        auto owner = windows::ownerSid(process.get());
        if (!owner.ok() || owner.value != own.value) continue;
        const auto started = creationTicks(process.get());
        if (started == 0 || !stillRuns(process.get())) continue;
        held.push_back({std::move(process), {entry.pid, started}});
    }
    return Held::success(std::move(held));
}

Result<std::string> systemTaskkill() {
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length >= folder.size()) {
        folder.resize(length);
        length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (length == 0 || length >= folder.size())
        return Result<std::string>::failure(windows::lastErrorText("GetSystemDirectory"));
    folder.resize(length);
    return Result<std::string>::success(windows::taskkillPath(windows::toUtf8(folder)));
}

// Runs the system's taskkill with `arguments` and waits for it, at most kTaskkillLimit:
// this runs on the event loop. "exit status N" when it failed; a taskkill that did not
// answer is ended and named with the processes it was asked about.
Error runTaskkill(const std::vector<std::string>& arguments) {
    auto program = systemTaskkill();
    if (!program.ok()) return program.error;
    auto child = windows::startChild(program.value, arguments, windows::ChildStreams::NullInputOnly);
    if (!child.ok()) return child.error;
    std::string what = "taskkill";
    for (const auto& argument : arguments) what += " " + argument;
    auto status = windows::waitForChild(child.value, kTaskkillLimit, what);
    if (!status.ok()) return status.error;
    if (status.value != 0) return "exit status " + std::to_string(status.value);
    return std::nullopt;
}

// The process of that identity opened with `access`, its creation time read through the
// handle given back; fails when the id names no process, or one started at another time.
Result<Handle> openSame(const ProcessIdentity& process, DWORD access) {
    if (process.pid <= 0) return Result<Handle>::failure("invalid process id " + std::to_string(process.pid));
    Handle handle(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.pid)));
    if (!handle) return Result<Handle>::failure(windows::lastErrorText("OpenProcess " + std::to_string(process.pid)));
    if (creationTicks(handle.get()) != process.started)
        return Result<Handle>::failure("process " + std::to_string(process.pid) + " has ended");
    return Result<Handle>::success(std::move(handle));
}

Error taskkillHolding(const std::vector<ProcessIdentity>& processes, bool force) {
    const auto ownPid = static_cast<std::int32_t>(GetCurrentProcessId());
    std::vector<Handle> held;
    std::vector<std::int32_t> pids;
    for (const auto& process : processes) {
        if (process.pid == ownPid) continue;
        auto handle = openSame(process, SYNCHRONIZE);
        if (!handle.ok() || !stillRuns(handle.value.get())) continue;
        held.push_back(std::move(handle.value));
        pids.push_back(process.pid);
    }
    if (pids.empty()) return std::nullopt;
    return runTaskkill(force ? windows::taskkillArguments(pids) : windows::politeTaskkillArguments(pids));
}

// The parameters block of a 64-bit process, as far as this code reads it.
struct ProcessParameters {
    BYTE reserved1[16];
    PVOID reserved2[5];
    UNICODE_STRING currentDirectory;
    HANDLE currentDirectoryHandle;
    UNICODE_STRING dllPath;
    UNICODE_STRING imagePathName;
    UNICODE_STRING commandLine;
};
static_assert(offsetof(ProcessParameters, currentDirectory) == 0x38 &&
              offsetof(ProcessParameters, commandLine) == 0x70);

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

Result<std::wstring> readRemoteText(HANDLE process, const UNICODE_STRING& text) {
    std::wstring value(text.Length / sizeof(wchar_t), L'\0');
    SIZE_T got = 0;
    if (!value.empty() &&
        (!ReadProcessMemory(process, text.Buffer, value.data(), text.Length, &got) || got != text.Length))
        return Result<std::wstring>::failure(windows::lastErrorText("ReadProcessMemory"));
    return Result<std::wstring>::success(std::move(value));
}

Result<ProcessParameters> readParameters(HANDLE process) {
    using Read = Result<ProcessParameters>;
    static const auto query = reinterpret_cast<QueryInformationProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    if (query == nullptr) return Read::failure("NtQueryInformationProcess is missing");
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (query(process, ProcessBasicInformation, &basic, sizeof basic, &length) != 0 || basic.PebBaseAddress == nullptr)
        return Read::failure("NtQueryInformationProcess failed");
    PEB peb{};
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, &got) || got != sizeof peb)
        return Read::failure(windows::lastErrorText("ReadProcessMemory"));
    ProcessParameters parameters{};
    if (!ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, &got) ||
        got != sizeof parameters)
        return Read::failure(windows::lastErrorText("ReadProcessMemory"));
    return Read::success(parameters);
}

}  // namespace

Error WindowsProcessKiller::killByImageName(const std::string& imageName) {
    if (Error refused = windows::refuseImageName(imageName, ownImageName())) return refused;
    auto held = holdOwnProcessesNamed(imageName);
    if (!held.ok()) return held.error;
    if (held.value.empty()) return "no process " + imageName + " of this user is running";
    std::vector<std::int32_t> pids;
    for (const auto& process : held.value) pids.push_back(process.identity.pid);
    return runTaskkill(windows::taskkillArguments(pids));
}

Result<std::vector<ProcessIdentity>> WindowsProcessKiller::ownProcessesNamed(const std::string& imageName) {
    using Found = Result<std::vector<ProcessIdentity>>;
    if (Error refused = windows::refuseImageName(imageName, ownImageName())) return Found::failure(*refused);
    auto held = holdOwnProcessesNamed(imageName);
    if (!held.ok()) return Found::failure(*held.error);
    std::vector<ProcessIdentity> found;
    for (const auto& process : held.value) found.push_back(process.identity);
    return Found::success(std::move(found));
}

bool WindowsProcessKiller::hasEnded(const ProcessIdentity& process) {
    auto handle = openSame(process, SYNCHRONIZE);
    return !handle.ok() || !stillRuns(handle.value.get());
}

Error WindowsProcessKiller::askToClose(const std::vector<ProcessIdentity>& processes) {
    return taskkillHolding(processes, false);
}

Error WindowsProcessKiller::forceClose(const std::vector<ProcessIdentity>& processes) {
    return taskkillHolding(processes, true);
}

Result<LaunchRecord> WindowsProcessKiller::launchRecord(const ProcessIdentity& process) {
    auto opened = openSame(process, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!opened.ok()) return Result<LaunchRecord>::failure(*opened.error);
    const Handle& handle = opened.value;
    auto parameters = readParameters(handle.get());
    if (!parameters.ok()) return Result<LaunchRecord>::failure(*parameters.error);
    auto line = readRemoteText(handle.get(), parameters.value.commandLine);
    auto folder = readRemoteText(handle.get(), parameters.value.currentDirectory);
    if (!line.ok() || !folder.ok())
        return Result<LaunchRecord>::failure(line.error.value_or(folder.error.value_or("")));
    LaunchRecord record;
    int count = 0;
    wchar_t** words = line.value.empty() ? nullptr : CommandLineToArgvW(line.value.c_str(), &count);
    for (int i = 1; i < count; ++i) record.arguments.push_back(windows::toUtf8(words[i]));
    if (words != nullptr) LocalFree(words);
    // The system keeps the folder with a backslash at its end; a drive's root needs it.
    if (folder.value.size() > 3 && folder.value.back() == L'\\') folder.value.pop_back();
    record.workingFolder = windows::toUtf8(folder.value);
    return Result<LaunchRecord>::success(std::move(record));
}

std::optional<TerminateFailure> WindowsProcessKiller::terminate(const ProcessIdentity& process) {
    if (process.pid == static_cast<std::int32_t>(GetCurrentProcessId()))
        return TerminateFailure{TerminateStep::Open, "process " + std::to_string(process.pid) + " is this program"};
    // Ended through the handle its creation time was read from: the process that was checked.
    auto handle = openSame(process, PROCESS_TERMINATE);
    if (!handle.ok()) return TerminateFailure{TerminateStep::Open, *handle.error};
    if (!TerminateProcess(handle.value.get(), 1))
        return TerminateFailure{TerminateStep::Terminate, windows::lastErrorText("TerminateProcess")};
    return std::nullopt;
}

}  // namespace quorvane
