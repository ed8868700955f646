#pragma once
// A process sampler whose samples a test's script makes: the n-th call (from 1) gives
// what `script(n)` returns. Safe to call from a background loop.
#include <atomic>
#include <functional>
#include <mutex>

#include "Platform/ProcessSampler.hpp"

namespace quorvane::testing {

class ScriptedSampler final : public ProcessSampler {
public:
    using Script = std::function<ActivitySample(std::uint64_t call)>;
    explicit ScriptedSampler(Script script) : script_(std::move(script)) {}

    Result<ActivitySample> sample() override {
        std::lock_guard lock(mutex_);
        return Result<ActivitySample>::success(script_(++calls_));
    }

private:
    std::mutex mutex_;
    Script script_;
    std::uint64_t calls_ = 0;
};

}  // namespace quorvane::testing
