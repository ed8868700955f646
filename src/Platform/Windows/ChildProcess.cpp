#include "Platform/Windows/ChildProcess.hpp"

#include <algorithm>
#include <array>

#include "Platform/Windows/CommandLine.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane::windows {
namespace {

bool hasFolder(const std::string& program) { return program.find_first_of("\\/:") != std::string::npos; }

bool hasExtension(const std::string& program) { return program.find('.') != std::string::npos; }

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring environmentValue(const wchar_t* name) {
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    if (value.empty()) return value;
    value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

Handle inheritableCopy(HANDLE source) {
    HANDLE copy = nullptr;
    if (source == nullptr || source == INVALID_HANDLE_VALUE) return Handle();
    if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return Handle();
    return Handle(copy);
}

Handle openNullDevice() {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                              OPEN_EXISTING, 0, nullptr));
}

// The child's input, output and error; a stream this process lacks becomes NUL.
struct StandardHandles {
    std::array<Handle, 3> handles;

    explicit StandardHandles(ChildStreams streams) {
        const std::array<DWORD, 3> ids{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const bool own = streams == ChildStreams::InheritAll || (streams == ChildStreams::NullInputOnly && i > 0);
            if (own) handles[i] = inheritableCopy(GetStdHandle(ids[i]));
            if (!handles[i]) handles[i] = openNullDevice();
        }
    }
};

// A thread-attribute list naming the handles the child may inherit, and no others.
class InheritList {
public:
    explicit InheritList(const StandardHandles& standard) {
        for (const auto& handle : standard.handles)
            if (handle) handles_[count_++] = handle.get();
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
            list_ = nullptr;
            return;
        }
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       count_ * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list_);
            list_ = nullptr;
        }
    }
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;
    ~InheritList() {
        if (list_) DeleteProcThreadAttributeList(list_);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::array<HANDLE, 3> handles_{};
    std::size_t count_ = 0;
    std::vector<unsigned char> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

DWORD creationFlags(ChildStreams streams) {
    DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
    if (streams == ChildStreams::AllNull) return flags | DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
    // Without a console of our own a console child would open a window of its own.
    if (GetConsoleWindow() == nullptr) flags |= CREATE_NO_WINDOW;
    return flags;
}

}  // namespace

Result<std::wstring> findProgram(const std::string& program) {
    if (program.empty()) return Result<std::wstring>::failure("exec: no program name given");
    auto wideName = wideFromUtf8(program);
    if (!wideName.ok()) return Result<std::wstring>::failure("exec: \"" + program + "\": " + *wideName.error);
    std::wstring name = std::move(wideName.value);
    if (hasFolder(program)) return Result<std::wstring>::success(name);
    if (!hasExtension(program)) name += L".exe";
    const std::wstring path = environmentValue(L"PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty()) {
            std::wstring candidate = folder + (folder.back() == L'\\' ? L"" : L"\\") + name;
            if (isFile(candidate)) return Result<std::wstring>::success(candidate);
        }
        start = end + 1;
    }
    return Result<std::wstring>::failure("exec: \"" + program + "\": executable file not found in %PATH%");
}

Result<Handle> startChild(const std::string& program, const std::vector<std::string>& arguments, ChildStreams streams) {
    auto path = findProgram(program);
    if (!path.ok()) return Result<Handle>::failure(*path.error);

    StandardHandles standard(streams);
    InheritList inherit(standard);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = standard.handles[0].get();
    startup.StartupInfo.hStdOutput = standard.handles[1].get();
    startup.StartupInfo.hStdError = standard.handles[2].get();
    startup.lpAttributeList = inherit.get();

    auto wideLine = wideFromUtf8(buildCommandLine(toUtf8(path.value), arguments));
    if (!wideLine.ok()) return Result<Handle>::failure("exec: \"" + program + "\": arguments " + *wideLine.error);
    std::wstring commandLine = std::move(wideLine.value);
    PROCESS_INFORMATION started{};
    DWORD flags = creationFlags(streams);
    if (inherit.get() == nullptr) flags &= ~static_cast<DWORD>(EXTENDED_STARTUPINFO_PRESENT);
    if (!CreateProcessW(path.value.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &started))
        return Result<Handle>::failure(lastErrorText("exec: \"" + program + "\""));
    CloseHandle(started.hThread);
    return Result<Handle>::success(Handle(started.hProcess));
}

std::optional<RestartFailure> startInFolder(const std::string& program, const std::vector<std::string>& arguments,
                                            const std::string& folder) {
    auto path = findProgram(program);
    if (!path.ok()) return RestartFailure{*path.error};
    auto wideLine = wideFromUtf8(buildCommandLine(toUtf8(path.value), arguments));
    if (!wideLine.ok()) return RestartFailure{"exec: \"" + program + "\": arguments " + *wideLine.error};
    auto wideFolder = wideFromUtf8(folder);
    if (!wideFolder.ok()) return RestartFailure{"exec: \"" + program + "\": folder " + *wideFolder.error};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // A console program opens a console of its own, as when it was started from the
    // desktop; the flag does nothing for a window program.
    const DWORD flags = CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT;
    if (!CreateProcessW(path.value.c_str(), wideLine.value.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        folder.empty() ? nullptr : wideFolder.value.c_str(), &startup, &started)) {
        const DWORD code = GetLastError();
        return RestartFailure{lastErrorText("exec: \"" + program + "\""), code};
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return std::nullopt;
}

Result<DWORD> waitForChild(const Handle& child, std::chrono::milliseconds limit, const std::string& what) {
    const auto wait = static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(limit.count(), INFINITE - 1));
    switch (WaitForSingleObject(child.get(), wait)) {
        case WAIT_OBJECT_0: break;
        case WAIT_TIMEOUT:
            // Our own child: ending it leaves nothing of it waiting on the processes it was given.
            TerminateProcess(child.get(), 1);
            return Result<DWORD>::failure(what + " did not answer within " + std::to_string(limit.count()) + " ms");
        default: return Result<DWORD>::failure(lastErrorText("wait for " + what));
    }
    DWORD status = 0;
    if (!GetExitCodeProcess(child.get(), &status)) return Result<DWORD>::failure(lastErrorText(what + " exit status"));
    return Result<DWORD>::success(status);
}

}  // namespace quorvane::windows
