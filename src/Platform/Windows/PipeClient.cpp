#include "Platform/Windows/PipeClient.hpp"

#include <windows.h>

#include "Platform/PipeName.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

// Each write hands the pipe at most this much, so the stall limit applies to every
// piece the server must take, whatever the size of its buffer.
constexpr std::size_t kWritePiece = 4096;

class WindowsPipeConnection final : public PipeConnection {
public:
    WindowsPipeConnection(windows::Handle pipe, windows::Handle done, std::string path,
                          std::chrono::milliseconds stallLimit)
        : pipe_(std::move(pipe)), done_(std::move(done)), path_(std::move(path)), stallLimit_(stallLimit) {}

    Error write(std::string_view bytes) override {
        while (!bytes.empty()) {
            auto written = writePiece(bytes.substr(0, kWritePiece));
            if (!written.ok()) return written.error;
            bytes.remove_prefix(written.value);
        }
        return std::nullopt;
    }

private:
    // One overlapped write, waited for up to the stall limit and cancelled after it.
    // Succeeds with the count the server took, which is never zero.
    Result<DWORD> writePiece(std::string_view piece) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = done_.get();
        if (!WriteFile(pipe_.get(), piece.data(), static_cast<DWORD>(piece.size()), nullptr, &overlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return Result<DWORD>::failure(windows::lastErrorText("write " + path_));
        const bool stalled = WaitForSingleObject(done_.get(), static_cast<DWORD>(stallLimit_.count())) != WAIT_OBJECT_0;
        if (stalled) CancelIoEx(pipe_.get(), &overlapped);
        // The buffer and the record must outlive the write, cancelled or not.
        DWORD written = 0;
        const bool finished = GetOverlappedResult(pipe_.get(), &overlapped, &written, TRUE);
        if (written > 0) return Result<DWORD>::success(written);
        if (!finished && GetLastError() != ERROR_OPERATION_ABORTED)
            return Result<DWORD>::failure(windows::lastErrorText("write " + path_));
        return Result<DWORD>::failure(stalledWriteText(path_, stallLimit_));
    }

    windows::Handle pipe_;
    windows::Handle done_;  // the manual-reset event each write signals on completion
    std::string path_;
    std::chrono::milliseconds stallLimit_;
};

}  // namespace

Result<std::unique_ptr<PipeConnection>> WindowsPipeClient::open(const std::string& name, std::int32_t serverPid) {
    using Opened = Result<std::unique_ptr<PipeConnection>>;
    if (!isPlainPipeName(name)) return Opened::failure("open pipe: invalid pipe name \"" + name + "\"");
    const std::string path = windowsPipePath(name);
    auto widePath = windows::wideFromUtf8(path);
    if (!widePath.ok()) return Opened::failure("open " + path + ": " + *widePath.error);
    windows::Handle pipe(CreateFileW(widePath.value.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe) return Opened::failure(windows::lastErrorText("open " + path));
    // Any process of any user may serve a name first; only the expected one is written to.
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &server))
        return Opened::failure(windows::lastErrorText("open " + path + ": server process"));
    if (static_cast<std::int32_t>(server) != serverPid)
        return Opened::failure("open " + path + ": served by process " + std::to_string(server) + ", not by process " +
                               std::to_string(serverPid));
    windows::Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done) return Opened::failure(windows::lastErrorText("open " + path + ": event"));
    return Opened::success(
        std::make_unique<WindowsPipeConnection>(std::move(pipe), std::move(done), path, stallLimit_));
}

}  // namespace quorvane
