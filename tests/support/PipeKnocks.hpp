#pragma once
// What a pipe server under test reported (how many clients, and the thread it told of the
// last one on), and its stop, watched from outside.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/PipeServer.hpp"

namespace quorvane::testing {

struct PipeKnocks {
    std::atomic<int> count{0};

    // The server's connection callback.
    std::function<void()> callback() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                thread_ = std::this_thread::get_id();
            }
            ++count;
        };
    }
    std::thread::id lastThread() {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    std::mutex mutex_;
    std::thread::id thread_;
};

// Stops serving on a thread of its own; false when the stop still waits after `limit`
// (that thread is then left to it, so a hung stop fails the test instead of hanging it).
inline bool stopsWithin(std::unique_ptr<ServedPipe> served, std::chrono::milliseconds limit) {
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::thread stopper([served = std::move(served), stopped]() mutable {
        served.reset();
        *stopped = true;
    });
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!*stopped && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!*stopped) {
        stopper.detach();
        return false;
    }
    stopper.join();
    return true;
}

}  // namespace quorvane::testing
