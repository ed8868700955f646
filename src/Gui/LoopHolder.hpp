#pragma once
#include <QObject>

#include <memory>

#include "Common/PeriodicLoop.hpp"

namespace quorvane::gui {

// Ties a background loop to the widgets it updates: a child QObject of their container
// that stops and joins the loop when destroyed. Use it as the loop's postToGui context.
class LoopHolder : public QObject {
public:
    explicit LoopHolder(QObject* parent) : QObject(parent) {}
    ~LoopHolder() override { stop(); }

    void start(std::chrono::nanoseconds period, PeriodicLoop::Tick tick, std::stop_token external = {}) {
        period_ = period;
        tick_ = tick;
        external_ = external;
        loop_ = std::make_unique<PeriodicLoop>(period, std::move(tick), external);
    }
    // Joins the loop, keeping what start was given; resume starts it afresh from there
    // (the tick's own state as it was given). Neither does anything twice in a row.
    void pause() { loop_.reset(); }
    void resume() {
        if (!loop_ && tick_) loop_ = std::make_unique<PeriodicLoop>(period_, tick_, external_);
    }
    bool running() const { return loop_ != nullptr; }
    // Ends the loop for good: a later resume does not start it again.
    void requestStop() {
        tick_ = nullptr;
        if (loop_) loop_->requestStop();
    }
    // Joins the loop; nothing it posts afterwards reaches this object.
    void stop() { loop_.reset(); }

private:
    std::chrono::nanoseconds period_{};
    PeriodicLoop::Tick tick_;
    std::stop_token external_;
    std::unique_ptr<PeriodicLoop> loop_;
};

}  // namespace quorvane::gui
