#include "Platform/Windows/PipeServer.hpp"

#include <windows.h>
#include <sddl.h>

#include <thread>
#include <utility>

#include "Platform/PipeName.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/ProcessTable.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

using Served = Result<std::unique_ptr<ServedPipe>>;

// A security descriptor from LocalAlloc, freed once.
class LocalSecurityDescriptor {
public:
    explicit LocalSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor) : descriptor_(descriptor) {}
    LocalSecurityDescriptor(const LocalSecurityDescriptor&) = delete;
    LocalSecurityDescriptor& operator=(const LocalSecurityDescriptor&) = delete;
    ~LocalSecurityDescriptor() { LocalFree(descriptor_); }
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_;
};

// Full access for this user and the system, nothing for anyone else (the default
// descriptor of a pipe lets everyone read it), and no inherited entries.
Result<std::unique_ptr<LocalSecurityDescriptor>> ownerOnlyDescriptor() {
    using Made = Result<std::unique_ptr<LocalSecurityDescriptor>>;
    auto user = windows::ownerSid(GetCurrentProcess());
    if (!user.ok()) return Made::failure(*user.error);
    const std::wstring rules = L"D:P(A;;GA;;;SY)(A;;GA;;;" + windows::toWide(user.value) + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return Made::failure(windows::lastErrorText("ConvertStringSecurityDescriptorToSecurityDescriptor"));
    return Made::success(std::make_unique<LocalSecurityDescriptor>(descriptor));
}

class NamedPipeListener final : public ServedPipe {
public:
    NamedPipeListener(windows::Handle pipe, windows::Handle connected, windows::Handle stop,
                      std::function<void()> onConnection)
        : pipe_(std::move(pipe)), connected_(std::move(connected)), stop_(std::move(stop)),
          onConnection_(std::move(onConnection)) {}

    ~NamedPipeListener() override {
        SetEvent(stop_.get());
        thread_.join();
    }

private:
    // The one instance is disconnected and connected again, never closed while serving,
    // so the name is ours throughout.
    void serve() {
        while (awaitClient()) {
            onConnection_();
            DisconnectNamedPipe(pipe_.get());
            if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;
        }
    }

    // True once a client connected (it may have gone again already); false on a stop
    // request or a failure, which ends serving.
    bool awaitClient() {
        OVERLAPPED overlapped{};
        overlapped.hEvent = connected_.get();
        ResetEvent(connected_.get());
        if (ConnectNamedPipe(pipe_.get(), &overlapped)) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA) return true;
        if (error != ERROR_IO_PENDING) return false;
        const HANDLE waited[2] = {stop_.get(), connected_.get()};
        const DWORD woken = WaitForMultipleObjects(2, waited, FALSE, INFINITE);
        if (woken != WAIT_OBJECT_0 + 1) CancelIoEx(pipe_.get(), &overlapped);
        // The record must outlive the connect, cancelled or not.
        DWORD unused = 0;
        const bool finished = GetOverlappedResult(pipe_.get(), &overlapped, &unused, TRUE);
        return woken == WAIT_OBJECT_0 + 1 && finished;
    }

    windows::Handle pipe_;
    windows::Handle connected_;  // the manual-reset event of the pending connect
    windows::Handle stop_;
    std::function<void()> onConnection_;
    std::thread thread_{[this] { serve(); }};  // last: it starts once the rest is there
};

// The error of a create that found the name served: with FILE_FLAG_FIRST_PIPE_INSTANCE
// access denied; a pipe of ours already holding its one instance answers busy.
bool nameTaken(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY; }

}  // namespace

Result<std::unique_ptr<ServedPipe>> WindowsPipeServer::serve(const std::string& name, LeftoverSocket,
                                                             std::function<void()> onConnection) {
    if (!isPlainPipeName(name)) return Served::failure("serve pipe: invalid pipe name \"" + name + "\"");
    const std::string path = windowsPipePath(name);
    auto widePath = windows::wideFromUtf8(path);
    if (!widePath.ok()) return Served::failure("cannot serve " + path + ": " + *widePath.error);
    auto descriptor = ownerOnlyDescriptor();
    if (!descriptor.ok()) return Served::failure("cannot serve " + path + ": " + *descriptor.error);
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor.value->get(), FALSE};
    windows::Handle pipe(CreateNamedPipeW(
        widePath.value.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 0, 0, &security));
    if (!pipe) {
        const DWORD error = GetLastError();
        if (nameTaken(error)) return Served::failure(servedAlreadyText(path));
        return Served::failure("cannot serve " + path + ": " + windows::systemMessage(error));
    }
    // Should a Win32 layer ignore the first-instance flag (Wine does), the create has
    // joined another server's pipe: its instances are counted with ours.
    DWORD instances = 0;
    if (!GetNamedPipeHandleStateW(pipe.get(), nullptr, &instances, nullptr, nullptr, nullptr, 0))
        return Served::failure(windows::lastErrorText("cannot serve " + path + ": pipe state"));
    if (instances != 1) return Served::failure(servedAlreadyText(path));
    windows::Handle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    windows::Handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!connected || !stop) return Served::failure(windows::lastErrorText("cannot serve " + path + ": event"));
    return Served::success(std::make_unique<NamedPipeListener>(std::move(pipe), std::move(connected), std::move(stop),
                                                               std::move(onConnection)));
}

}  // namespace quorvane
