#pragma once
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>

#include <atomic>
#include <string>

#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"

namespace quorvane::testing {

// 12 V; 30 of 40 Wh stored, 50 Wh design, 6 W: 5 h to empty, 1 h 40 min to full.
inline BatteryReading batteryPack(BatteryState state, double current = 30000) {
    return BatteryReading{state, current, 40000, 50000, 6000, 12, 12};
}

inline BatteryList batteries(std::vector<std::optional<BatteryReading>> readings, Error error = std::nullopt) {
    return BatteryList{std::move(readings), std::move(error)};
}

inline std::string labelText(QWidget* root, const char* name) {
    auto* label = root == nullptr ? nullptr : child<QLabel>(root, name);
    return label == nullptr ? "<missing " + std::string(name) + ">" : label->text().toStdString();
}

inline bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Waits until the named text reads `text`.
inline bool waitForText(QWidget* root, const char* name, const std::string& text, int timeoutMs = 3000) {
    return waitUntil([&] { return labelText(root, name) == text; }, timeoutMs);
}

// Answers the first call (the presence test at build) with `first`, every later one with
// `later`, so a test decides what the loop sees without racing its first tick.
class ScriptedBatteryReader final : public BatteryReader {
public:
    ScriptedBatteryReader(BatteryList first, BatteryList later) : first_(std::move(first)), later_(std::move(later)) {}
    BatteryList ListBatteries() const override { return calls_++ == 0 ? first_ : later_; }
    int calls() const { return calls_; }

private:
    BatteryList first_, later_;
    mutable std::atomic<int> calls_{0};
};

inline Platform withReader(FakePlatform& fp, const BatteryReader& reader) {
    return Platform{reader, fp.processes, fp.launcher, fp.killer, fp.pipe, fp.files, fp.console, fp.clock};
}

inline QColor colourAt(const QImage& image, QPoint p) { return QColor(image.pixel(p)); }

}  // namespace quorvane::testing
