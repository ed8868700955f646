#include "Platform/Windows/ProcessReader.hpp"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>

#include "Platform/Windows/AccountName.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/ProcessTimes.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::Handle;
using windows::lastErrorText;

void enableDebugPrivilege() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) return;
    Handle token(rawToken);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return;
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr);
}

// The snapshot of the process table: every id and its image name.
Result<std::vector<PROCESSENTRY32W>> processTable() {
    using Table = Result<std::vector<PROCESSENTRY32W>>;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return Table::failure(lastErrorText("CreateToolhelp32Snapshot"));
    std::vector<PROCESSENTRY32W> entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot.get(), &entry)) {
        if (GetLastError() == ERROR_NO_MORE_FILES) return Table::success({});
        return Table::failure(lastErrorText("Process32First"));
    }
    do {
        entries.push_back(entry);
        entry.dwSize = sizeof entry;
    } while (Process32NextW(snapshot.get(), &entry));
    return Table::success(std::move(entries));
}

Result<Handle> openForQuery(ProcessHandle process) {
    Handle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.pid)));
    if (!handle) return Result<Handle>::failure(lastErrorText("OpenProcess " + std::to_string(process.pid)));
    return Result<Handle>::success(std::move(handle));
}

std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

WindowsProcessReader::WindowsProcessReader() { enableDebugPrivilege(); }

Result<std::vector<ProcessHandle>> WindowsProcessReader::ListProcesses() const {
    auto table = processTable();
    if (!table.ok()) return Result<std::vector<ProcessHandle>>::failure("could not get Processes " + *table.error);
    std::vector<ProcessHandle> handles;
    handles.reserve(table.value.size());
    for (const auto& entry : table.value) handles.push_back({static_cast<std::int32_t>(entry.th32ProcessID)});
    std::sort(handles.begin(), handles.end(), [](ProcessHandle a, ProcessHandle b) { return a.pid < b.pid; });
    return Result<std::vector<ProcessHandle>>::success(std::move(handles));
}

Result<std::string> WindowsProcessReader::QueryName(ProcessHandle process) const {
    auto table = processTable();
    if (!table.ok()) return Result<std::string>::failure(*table.error);
    for (const auto& entry : table.value) {
        if (static_cast<std::int32_t>(entry.th32ProcessID) == process.pid)
            return Result<std::string>::success(windows::toUtf8(entry.szExeFile));
    }
    return Result<std::string>::failure("process " + std::to_string(process.pid) + " is not in the process table");
}

Result<std::string> WindowsProcessReader::QueryExePath(ProcessHandle process) const {
    auto handle = openForQuery(process);
    if (!handle.ok()) return Result<std::string>::failure(*handle.error);
    std::wstring path(MAX_PATH, L'\0');
    // Long paths: grow up to the system's limit of 32767 characters.
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(handle.value.get(), 0, path.data(), &length)) {
            path.resize(length);
            return Result<std::string>::success(windows::toUtf8(path));
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return Result<std::string>::failure(lastErrorText("QueryFullProcessImageName"));
        path.resize(path.size() * 2);
    }
}

Result<double> WindowsProcessReader::QueryCPUUsage(ProcessHandle process) const {
    auto handle = openForQuery(process);
    if (!handle.ok()) return Result<double>::failure(*handle.error);
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetProcessTimes(handle.value.get(), &creation, &exit, &kernel, &user))
        return Result<double>::failure(lastErrorText("GetProcessTimes"));
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return Result<double>::success(windows::cpuPercent({ticks(creation), ticks(kernel), ticks(user)}, ticks(now)));
}

Result<std::string> WindowsProcessReader::QueryUser(ProcessHandle process) const {
    auto handle = openForQuery(process);
    if (!handle.ok()) return Result<std::string>::failure(*handle.error);
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(handle.value.get(), TOKEN_QUERY, &rawToken))
        return Result<std::string>::failure(lastErrorText("OpenProcessToken"));
    Handle token(rawToken);
    DWORD needed = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
    if (needed < sizeof(TOKEN_USER)) return Result<std::string>::failure(lastErrorText("GetTokenInformation"));
    std::vector<unsigned char> buffer(needed);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), needed, &needed))
        return Result<std::string>::failure(lastErrorText("GetTokenInformation"));
    return windows::accountName(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

}  // namespace quorvane
