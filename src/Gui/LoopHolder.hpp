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
        loop_ = std::make_unique<PeriodicLoop>(period, std::move(tick), external);
    }
    void requestStop() {
        if (loop_) loop_->requestStop();
    }
    // Joins the loop; nothing it posts afterwards reaches this object.
    void stop() { loop_.reset(); }

private:
    std::unique_ptr<PeriodicLoop> loop_;
};

}  // namespace quorvane::gui
