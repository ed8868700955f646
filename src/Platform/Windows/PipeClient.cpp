#include "Platform/Windows/PipeClient.hpp"

#include <windows.h>

#include <algorithm>

#include "Platform/PipeName.hpp"
#include "Platform/Windows/Handle.hpp"
#include "Platform/Windows/WideText.hpp"

namespace quorvane {
namespace {

class WindowsPipeConnection final : public PipeConnection {
public:
    WindowsPipeConnection(windows::Handle pipe, std::string path) : pipe_(std::move(pipe)), path_(std::move(path)) {}

    Error write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(pipe_.get(), bytes.data(), chunk, &written, nullptr))
                return windows::lastErrorText("write " + path_);
            bytes.remove_prefix(written);
        }
        return std::nullopt;
    }

private:
    windows::Handle pipe_;
    std::string path_;
};

}  // namespace

Result<std::unique_ptr<PipeConnection>> WindowsPipeClient::open(const std::string& name, std::int32_t serverPid) {
    using Opened = Result<std::unique_ptr<PipeConnection>>;
    // A separator would lead the open out of the pipe namespace.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos)
        return Opened::failure("open pipe: invalid pipe name \"" + name + "\"");
    const std::string path = windowsPipePath(name);
    auto widePath = windows::wideFromUtf8(path);
    if (!widePath.ok()) return Opened::failure("open " + path + ": " + *widePath.error);
    windows::Handle pipe(CreateFileW(widePath.value.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe) return Opened::failure(windows::lastErrorText("open " + path));
    // Any process of any user may serve a name first; only the expected one is written to.
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &server))
        return Opened::failure(windows::lastErrorText("open " + path + ": server process"));
    if (static_cast<std::int32_t>(server) != serverPid)
        return Opened::failure("open " + path + ": served by process " + std::to_string(server) + ", not by process " +
                               std::to_string(serverPid));
    return Opened::success(std::make_unique<WindowsPipeConnection>(std::move(pipe), path));
}

}  // namespace quorvane
