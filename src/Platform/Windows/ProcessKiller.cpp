#include "Platform/Windows/ProcessKiller.hpp"

#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <cstddef>

#include "Shared/CaseFolding.hpp"
#include "Platform/Windows/ChildProcess.hpp"
#include "Platform/Windows/ImageName.hpp"
#include "Platform/Windows/ProcessOwner.hpp"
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

Result<std::string> ownerOf(std::int32_t pid) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process) return Result<std::string>::failure(windows::lastErrorText("OpenProcess"));
    return windows::ownerSid(process.get());
}

// The ids of this user's processes of that image name, this process left out. Another
// user's process, a service's or one that cannot be asked whose it is, is never among them.
Result<std::vector<std::int32_t>> ownUserProcessesNamed(const std::string& imageName) {
    using Pids = Result<std::vector<std::int32_t>>;
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Pids::failure(*own.error);
    auto table = windows::takeProcessSnapshot();
    if (!table.ok()) return Pids::failure(*table.error);
    const auto ownPid = static_cast<std::int32_t>(GetCurrentProcessId());
    std::vector<windows::ProcessEntry> named;
    for (const auto& entry : table.value)
        if (entry.pid != ownPid && equalIgnoringCase(entry.name, imageName)) named.push_back(entry);
    std::vector<std::int32_t> pids;
    for (const auto& entry : windows::entriesOwnedBy(named, own.value, ownerOf)) pids.push_back(entry.pid);
    return Pids::success(std::move(pids));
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

// Runs the system's taskkill with `arguments` and waits for it; "exit status N" when it failed.
Error runTaskkill(const std::vector<std::string>& arguments) {
    auto program = systemTaskkill();
    if (!program.ok()) return program.error;
    auto child = windows::startChild(program.value, arguments, windows::ChildStreams::NullInputOnly);
    if (!child.ok()) return child.error;
    if (WaitForSingleObject(child.value.get(), INFINITE) != WAIT_OBJECT_0)
        return windows::lastErrorText("wait for taskkill");
    DWORD status = 0;
    if (!GetExitCodeProcess(child.value.get(), &status)) return windows::lastErrorText("taskkill exit status");
    if (status != 0) return "exit status " + std::to_string(status);
    return std::nullopt;
}

// 0 when the time cannot be read, which no started process has.
std::uint64_t creationTicks(HANDLE process) {
    auto created = windows::creationTime(process);
    return created.ok() ? created.value : 0;
}

// The process of that identity opened with `access`; empty when the id names no process,
// or one started at another time.
Handle openSame(const ProcessIdentity& process, DWORD access) {
    if (process.pid <= 0) return Handle();
    Handle handle(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.pid)));
    if (!handle || creationTicks(handle.get()) != process.started) return Handle();
    return handle;
}

bool stillRuns(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

Error taskkillHolding(const std::vector<ProcessIdentity>& processes, bool force) {
    const auto ownPid = static_cast<std::int32_t>(GetCurrentProcessId());
    std::vector<Handle> held;
    std::vector<std::int32_t> pids;
    for (const auto& process : processes) {
        if (process.pid == ownPid) continue;
        Handle handle = openSame(process, SYNCHRONIZE);
        if (!handle || !stillRuns(handle.get())) continue;
        held.push_back(std::move(handle));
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
static_assert(offsetof(ProcessParameters, currentDirectory) == 0x38 && offsetof(ProcessParameters, commandLine) == 0x70);

using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

Result<std::wstring> readRemoteText(HANDLE process, const UNICODE_STRING& text) {
    std::wstring value(text.Length / sizeof(wchar_t), L'\0');
    SIZE_T got = 0;
    if (!value.empty() && (!ReadProcessMemory(process, text.Buffer, value.data(), text.Length, &got) || got != text.Length))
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
    auto pids = ownUserProcessesNamed(imageName);
    if (!pids.ok()) return pids.error;
    if (pids.value.empty()) return "no process " + imageName + " of this user is running";
    return runTaskkill(windows::taskkillArguments(pids.value));
}

Result<std::vector<ProcessIdentity>> WindowsProcessKiller::ownProcessesNamed(const std::string& imageName) {
    using Found = Result<std::vector<ProcessIdentity>>;
    if (Error refused = windows::refuseImageName(imageName, ownImageName())) return Found::failure(*refused);
    auto pids = ownUserProcessesNamed(imageName);
    if (!pids.ok()) return Found::failure(*pids.error);
    std::vector<ProcessIdentity> found;
    for (auto pid : pids.value) {
        Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid)));
        if (!process) continue;
        const auto started = creationTicks(process.get());
        if (started != 0 && stillRuns(process.get())) found.push_back({pid, started});
    }
    return Found::success(std::move(found));
}

bool WindowsProcessKiller::hasEnded(const ProcessIdentity& process) {
    Handle handle = openSame(process, SYNCHRONIZE);
    return !handle || !stillRuns(handle.get());
}

Error WindowsProcessKiller::askToClose(const std::vector<ProcessIdentity>& processes) {
    return taskkillHolding(processes, false);
}

Error WindowsProcessKiller::forceClose(const std::vector<ProcessIdentity>& processes) {
    return taskkillHolding(processes, true);
}

Result<LaunchRecord> WindowsProcessKiller::launchRecord(const ProcessIdentity& process) {
    Handle handle = openSame(process, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    if (!handle) return Result<LaunchRecord>::failure(windows::lastErrorText("OpenProcess"));
    auto parameters = readParameters(handle.get());
    if (!parameters.ok()) return Result<LaunchRecord>::failure(*parameters.error);
    auto line = readRemoteText(handle.get(), parameters.value.commandLine);
    auto folder = readRemoteText(handle.get(), parameters.value.currentDirectory);
    if (!line.ok() || !folder.ok()) return Result<LaunchRecord>::failure(line.error.value_or(folder.error.value_or("")));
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

std::optional<TerminateFailure> WindowsProcessKiller::terminate(std::int32_t pid) {
    windows::Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid)));
    if (!process) return TerminateFailure{TerminateStep::Open, windows::lastErrorText("OpenProcess")};
    if (!TerminateProcess(process.get(), 1))
        return TerminateFailure{TerminateStep::Terminate, windows::lastErrorText("TerminateProcess")};
    return std::nullopt;
}

}  // namespace quorvane
