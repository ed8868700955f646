#include "Platform/Windows/ProcessReader.hpp"

#include <windows.h>

#include "Platform/Windows/AccountName.hpp"
#include "Platform/Windows/ProcessOwner.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/ProcessTimes.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using windows::Handle;
using windows::lastErrorText;

// A copy of the process token for impersonation, with the debug privilege enabled;
// empty when the account does not hold it.
Handle debugImpersonationToken() {
    HANDLE rawProcessToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &rawProcessToken)) return Handle();
    Handle processToken(rawProcessToken);
    HANDLE rawCopy = nullptr;
    if (!DuplicateTokenEx(processToken.get(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY | TOKEN_IMPERSONATE, nullptr,
                          SecurityImpersonation, TokenImpersonation, &rawCopy))
        return Handle();
    Handle copy(rawCopy);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return Handle();
    // Succeeds with ERROR_NOT_ALL_ASSIGNED when the privilege is not held.
    if (!AdjustTokenPrivileges(copy.get(), FALSE, &privileges, sizeof privileges, nullptr, nullptr) ||
        GetLastError() != ERROR_SUCCESS)
        return Handle();
    return copy;
}

std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

WindowsProcessReader::WindowsProcessReader()
    : debugToken_(debugImpersonationToken()), names_(windows::takeProcessSnapshot) {}

Result<Handle> WindowsProcessReader::openForQuery(ProcessHandle process) const {
    const bool impersonating = debugToken_ && SetThreadToken(nullptr, debugToken_.get());
    Handle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.pid)));
    const DWORD openError = GetLastError();
    if (impersonating) RevertToSelf();
    if (!handle) {
        SetLastError(openError);
        return Result<Handle>::failure(lastErrorText("OpenProcess " + std::to_string(process.pid)));
    }
    return Result<Handle>::success(std::move(handle));
}

// Another user's programs and the services are not ours to close, reopen or take for
// the overlay. The kept table still names every process, so the name queries of a
// survey cost no further snapshot.
Result<std::vector<ProcessHandle>> WindowsProcessReader::ListProcesses() const {
    using Handles = Result<std::vector<ProcessHandle>>;
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Handles::failure("could not get Processes " + *own.error);
    auto table = names_.refresh();
    if (!table.ok()) return Handles::failure("could not get Processes " + *table.error);
    const auto owned = windows::entriesOwnedBy(table.value, own.value, [this](std::int32_t pid) {
        auto handle = openForQuery({pid});
        if (!handle.ok()) return Result<std::string>::failure(*handle.error);
        return windows::ownerSid(handle.value.get());
    });
    std::vector<ProcessHandle> handles;
    handles.reserve(owned.size());
    for (const auto& entry : owned) handles.push_back({entry.pid});
    return Handles::success(std::move(handles));
}

WindowsProcessReader::KnownStart WindowsProcessReader::learnStart(const windows::ProcessEntry& entry,
                                                                  const std::string& ownSid) const {
    KnownStart start{entry.name, 0, false, true};
    auto handle = openForQuery({entry.pid});
    if (!handle.ok()) return start;
    auto created = windows::creationTime(handle.value.get());
    if (!created.ok()) return start;
    auto owner = windows::ownerSid(handle.value.get());
    start.startTime = created.value;
    start.own = owner.ok() && owner.value == ownSid;
    return start;
}

Result<std::vector<ProcessSighting>> WindowsProcessReader::ListNewProcesses(Sightings which,
                                                                            const NameFilter& wanted) const {
    using Sighted = Result<std::vector<ProcessSighting>>;
    auto own = windows::ownerSid(GetCurrentProcess());
    if (!own.ok()) return Sighted::failure("could not get Processes " + *own.error);
    auto table = names_.refresh();
    if (!table.ok()) return Sighted::failure("could not get Processes " + *table.error);
    std::lock_guard lock(startsMutex_);
    const bool whole = which == Sightings::Matching || !primed_;
    std::unordered_map<std::int32_t, KnownStart> known;
    known.reserve(table.value.size());
    std::vector<ProcessSighting> found;
    for (const auto& entry : table.value) {
        auto before = starts_.find(entry.pid);
        // The snapshot carries no start time; another name under a known id is another
        // process, the same name is taken for the same one.
        const bool seen = before != starts_.end() && before->second.name == entry.name;
        if (seen && !whole) {
            known.emplace(entry.pid, before->second);
            continue;
        }
        if (whole && !wanted(entry.name)) {
            known.emplace(entry.pid, KnownStart{entry.name, 0, false, false});
            continue;
        }
        KnownStart start = seen && before->second.read ? before->second : learnStart(entry, own.value);
        if (start.own) found.push_back({{entry.pid, start.startTime}, entry.name});
        known.emplace(entry.pid, std::move(start));
    }
    starts_ = std::move(known);
    primed_ = true;
    return Sighted::success(std::move(found));
}

Result<std::string> WindowsProcessReader::QueryName(ProcessHandle process) const { return names_.nameOf(process.pid); }

Result<std::string> WindowsProcessReader::QueryExePath(ProcessHandle process) const {
    auto handle = openForQuery(process);
    if (!handle.ok()) return Result<std::string>::failure(*handle.error);
    std::wstring path(MAX_PATH, L'\0');
    // Long paths: grow up to the system's limit of 32767 characters.
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(handle.value.get(), 0, path.data(), &length)) {
            path.resize(length);
            auto utf8 = windows::utf8FromWide(path);
            if (!utf8.ok()) return Result<std::string>::failure("QueryFullProcessImageName: " + *utf8.error);
            return utf8;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768)
            return Result<std::string>::failure(lastErrorText("QueryFullProcessImageName"));
        path.resize(path.size() * 2);
    }
}

namespace {

// The identity of the file at `path`: its volume's serial number and its index there.
Result<std::uint64_t> fileIdentity(const std::string& path, DWORD& volume) {
    auto wide = windows::wideFromUtf8(path);
    if (!wide.ok()) return Result<std::uint64_t>::failure(*wide.error);
    windows::Handle file(CreateFileW(wide.value.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Result<std::uint64_t>::failure(lastErrorText("CreateFile " + path));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information))
        return Result<std::uint64_t>::failure(lastErrorText("GetFileInformationByHandle " + path));
    volume = information.dwVolumeSerialNumber;
    return Result<std::uint64_t>::success((std::uint64_t{information.nFileIndexHigh} << 32) |
                                          information.nFileIndexLow);
}

}  // namespace

Result<bool> WindowsProcessReader::runsExecutable(ProcessHandle process, const std::string& path) const {
    auto image = QueryExePath(process);
    if (!image.ok()) return Result<bool>::failure(*image.error);
    DWORD runningVolume = 0;
    DWORD fileVolume = 0;
    auto running = fileIdentity(image.value, runningVolume);
    if (!running.ok()) return Result<bool>::failure(*running.error);
    auto file = fileIdentity(path, fileVolume);
    if (!file.ok()) return Result<bool>::failure(*file.error);
    return Result<bool>::success(runningVolume == fileVolume && running.value == file.value);
}

Result<std::uint64_t> WindowsProcessReader::QueryStartTime(ProcessHandle process) const {
    auto handle = openForQuery(process);
    if (!handle.ok()) return Result<std::uint64_t>::failure(*handle.error);
    return windows::creationTime(handle.value.get());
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
    auto record = windows::tokenUser(handle.value.get());
    if (!record.ok()) return Result<std::string>::failure(*record.error);
    return windows::accountName(windows::userSid(record.value));
}

}  // namespace quorvane
