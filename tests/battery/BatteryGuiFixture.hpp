#pragma once
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

#include <fstream>
#include <sstream>
#include <string>

#include "support/FakePlatform.hpp"
#include "support/GuiTesting.hpp"
#include "support/ScriptedBatteryReader.hpp"
#include "LiquidBattery/WaveFrame.hpp"
#include "Translations/TranslationTable.hpp"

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

// A translation file of the source tree, as shipped.
inline TranslationTable languageTable(const char* code) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/src/Translations/" + code + ".json");
    std::stringstream content;
    content << file.rdbuf();
    return parseTranslationFile(content.str()).table;
}

inline QColor colourAt(const QImage& image, QPoint p) { return QColor(image.pixel(p)); }

// Whether `raster` (the gauge's "customCanvas"), drawn afresh, shows in every device pixel
// what the wave's rule gives (air and liquid over the backdrop `air` stands for) at the
// phase of one of the loop's first `ticks` ticks. The loop advances the phase on its own
// thread, so the tick is searched for.
inline bool drawsTheWaveRule(QWidget& raster, std::uint32_t air, int ticks = 20000) {
    const QImage drawn = raster.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int w = drawn.width(), h = drawn.height();
    double phase = 0;
    for (int tick = 0; tick <= ticks; ++tick, phase += kPhaseStep) {
        bool same = true;
        for (int x = 0; x < w && same; ++x) {
            const auto surface = std::clamp<std::int64_t>(waveThreshold(x, w, h, phase), 0, h);
            for (int y = 0; y < h && same; ++y)
                same = drawn.pixel(x, y) == (y < surface ? air : kLiquidPixel);
        }
        if (same) return true;
    }
    return false;
}

}  // namespace quorvane::testing
