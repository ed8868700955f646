#pragma once
// The server end of a named pipe for the pipe client tests.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "Platform/Windows/WideText.hpp"

namespace quorvane::windows::testing {

// The process every pipe server of these tests runs in.
inline std::int32_t ownPid() { return static_cast<std::int32_t>(GetCurrentProcessId()); }

// A one-instance inbound pipe served the way the overlay serves its pipe.
class PipeServer {
public:
    explicit PipeServer(const std::string& name, DWORD bufferSize = 4096)
        : path_("\\\\.\\pipe\\" + name),
          pipe_(CreateNamedPipeW(toWide(path_).c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, bufferSize,
                                 bufferSize, 0, nullptr)) {}
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    ~PipeServer() { close(); }

    bool ok() const { return pipe_ != INVALID_HANDLE_VALUE; }

    // Waits for the client and reads until `enough` holds or the client went; an
    // `enough` that holds at once accepts the client and never reads.
    void readInBackground(std::function<bool(const std::string&)> enough) {
        reader_ = std::thread([this, enough = std::move(enough)] {
            if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
            char buffer[256];
            DWORD got = 0;
            while (!enough(received_) && ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0)
                received_.append(buffer, got);
        });
    }

    // The bytes read. Should no client have come, a throw-away one of ours ends the wait;
    // while a client is connected it finds the one instance busy and does nothing.
    std::string received() {
        HANDLE unblock = CreateFileW(toWide(path_).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (unblock != INVALID_HANDLE_VALUE) CloseHandle(unblock);
        if (reader_.joinable()) reader_.join();
        return received_;
    }

    void close() {
        if (reader_.joinable()) received();
        if (ok()) CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }

private:
    std::string path_;
    HANDLE pipe_;
    std::thread reader_;
    std::string received_;
};

}  // namespace quorvane::windows::testing
