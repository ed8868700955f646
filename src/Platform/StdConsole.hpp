#pragma once
#include <cstdio>
#include <mutex>

#include "Platform/Console.hpp"

namespace quorvane {

// Console on the C streams, one locked write and flush per call.
class StdConsole final : public Console {
public:
    void out(std::string_view text) override { write(stdout, text); }
    void err(std::string_view text) override { write(stderr, text); }

private:
    void write(std::FILE* stream, std::string_view text) {
        std::lock_guard lock(mutex_);
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    }
    std::mutex mutex_;
};

}  // namespace quorvane
