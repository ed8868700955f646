#include "WindowsTesting.hpp"

#include <stdexcept>

namespace quorvane::windows::testing {
namespace {

std::filesystem::path ownFolder() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

// Every child a test starts joins this job; closing it at the test's end (or crash)
// ends them all, so no child outlives a failed test.
struct KillOnCloseJob {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    KillOnCloseJob() {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        AssignProcessToJobObject(job, GetCurrentProcess());
    }
} const gJob;

}  // namespace

std::filesystem::path childHelper() { return ownFolder() / "quorvane_windows_child.exe"; }

std::filesystem::path privateChildCopy(const TempFolder& folder, const std::string& tag) {
    auto copy = folder.path() / ("qv" + tag + std::to_string(GetCurrentProcessId()) + ".exe");
    std::filesystem::copy_file(childHelper(), copy);
    return copy;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

ChildRun runAndWait(const std::wstring& commandLine, DWORD limitMs) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                   &started);
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        throw std::runtime_error("CreateProcessW failed");
    }
    CloseHandle(started.hThread);
    ChildRun run{9999, {}};
    if (WaitForSingleObject(started.hProcess, limitMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(started.hProcess, &run.status);
    } else {
        TerminateProcess(started.hProcess, 9999);
    }
    CloseHandle(started.hProcess);
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    CloseHandle(readEnd);
    return run;
}

bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quorvane::windows::testing
