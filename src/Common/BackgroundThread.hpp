#pragma once
// A thread with a stop request it can sleep on. std::jthread's stop token wakes sleepers
// through std::stop_callback, whose teardown can wait forever on MinGW's libstdc++ (a
// lost wakeup in its semaphore where no futex exists); a mutex and a condition variable
// of our own behave the same on every toolchain.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvane {

// A stop request; copies share one state, so the asking and the sleeping thread each
// hold one.
class StopSignal {
public:
    StopSignal() : state_(std::make_shared<State>()) {}

    void request() const {
        {
            std::lock_guard lock(state_->mutex);
            state_->requested = true;
        }
        state_->wake.notify_all();
    }

    bool requested() const {
        std::lock_guard lock(state_->mutex);
        return state_->requested;
    }

    // Sleeps for `duration` unless a stop is requested first; true when the whole time
    // passed without one.
    bool sleepFor(std::chrono::nanoseconds duration) const {
        std::unique_lock lock(state_->mutex);
        return !state_->wake.wait_for(lock, duration, [this] { return state_->requested; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool requested = false;
    };
    std::shared_ptr<State> state_;
};

// Runs `work(stop)` on a thread of its own; the destructor requests the stop and joins.
class BackgroundThread {
public:
    BackgroundThread() = default;
    explicit BackgroundThread(std::function<void(const StopSignal&)> work)
        : thread_([stop = stop_, work = std::move(work)] { work(stop); }) {}
    ~BackgroundThread() { stopAndJoin(); }

    BackgroundThread(BackgroundThread&&) = default;
    BackgroundThread& operator=(BackgroundThread&& other) noexcept {
        stopAndJoin();
        stop_ = std::move(other.stop_);
        thread_ = std::move(other.thread_);
        return *this;
    }
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    void requestStop() const { stop_.request(); }
    void stopAndJoin() {
        if (!thread_.joinable()) return;
        stop_.request();
        thread_.join();
    }

private:
    StopSignal stop_;
    std::thread thread_;
};

}  // namespace quorvane
