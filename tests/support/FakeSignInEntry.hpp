#pragma once
#include <optional>
#include <string>

#include "Platform/SignInEntry.hpp"

namespace quorvane::testing {

// A sign-in entry in memory: the program it starts, and failures to hand back.
class FakeSignInEntry final : public SignInEntry {
public:
    std::optional<std::string> started;
    Error readFailure;
    Error writeFailure;
    int writes = 0;
    int removals = 0;

    std::string where() const override { return "fake entry"; }
    Result<std::optional<std::string>> program() const override {
        if (readFailure) return Result<std::optional<std::string>>::failure(*readFailure);
        return Result<std::optional<std::string>>::success(started);
    }
    Error write(const std::string& program) override {
        if (writeFailure) return writeFailure;
        ++writes;
        started = program;
        return std::nullopt;
    }
    Error remove() override {
        ++removals;
        started.reset();
        return std::nullopt;
    }
    bool sameProgram(const std::string& a, const std::string& b) const override { return a == b; }
};

}  // namespace quorvane::testing
