#include "Platform/Windows/ProcessTable.hpp"

#include <sddl.h>
#include <tlhelp32.h>

#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane::windows {

Result<std::vector<ProcessEntry>> takeProcessSnapshot() {
    using Table = Result<std::vector<ProcessEntry>>;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return Table::failure(lastErrorText("CreateToolhelp32Snapshot"));
    std::vector<ProcessEntry> entries;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot.get(), &entry)) {
        if (GetLastError() == ERROR_NO_MORE_FILES) return Table::success({});
        return Table::failure(lastErrorText("Process32First"));
    }
    do {
        entries.push_back({static_cast<std::int32_t>(entry.th32ProcessID), toUtf8(entry.szExeFile)});
        entry.dwSize = sizeof entry;
    } while (Process32NextW(snapshot.get(), &entry));
    return Table::success(std::move(entries));
}

Result<std::vector<unsigned char>> tokenUser(HANDLE process) {
    using Record = Result<std::vector<unsigned char>>;
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return Record::failure(lastErrorText("OpenProcessToken"));
    Handle token(rawToken);
    DWORD needed = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
    if (needed < sizeof(TOKEN_USER)) return Record::failure(lastErrorText("GetTokenInformation"));
    std::vector<unsigned char> buffer(needed);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), needed, &needed))
        return Record::failure(lastErrorText("GetTokenInformation"));
    return Record::success(std::move(buffer));
}

Result<std::uint64_t> creationTime(HANDLE process) {
    FILETIME creation{}, exit{}, kernel{}, user{};
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user))
        return Result<std::uint64_t>::failure(lastErrorText("GetProcessTimes"));
    return Result<std::uint64_t>::success((static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) |
                                          creation.dwLowDateTime);
}

Result<std::string> ownerSid(HANDLE process) {
    auto record = tokenUser(process);
    if (!record.ok()) return Result<std::string>::failure(*record.error);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(userSid(record.value), &text))
        return Result<std::string>::failure(lastErrorText("ConvertSidToStringSid"));
    std::string sid = toUtf8(text);
    LocalFree(text);
    return Result<std::string>::success(std::move(sid));
}

}  // namespace quorvane::windows
