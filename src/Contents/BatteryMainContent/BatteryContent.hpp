#pragma once
#include <QWidget>

#include <functional>
#include <optional>
#include <stop_token>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"
#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::gui {

// What the panel shows after one read, for a view of it outside the window (the tray).
struct PanelReading {
    PanelTexts texts;
    std::optional<double> percent;
    bool charging = false;
};
using PanelListener = std::function<void(const PanelReading&)>;

// The main screen's battery panel; starts its 1 s update loop when a battery is present.
// The loop hands every read to `history` and `watch`, when there are, to record; what
// the watch has to tell, and a failed battery read, go to `notices`, and a low-battery
// alert also to `desktop`. Each change of what it shows goes to `listener` on the GUI
// thread. While the window is hidden the reads and records go on, the labels wait.
QWidget* BatteryContent(const Platform& platform, std::stop_token encerrarMain,
                        const TranslationTable& resourceLanguage, BatteryHistory* history = nullptr,
                        NoticeSink notices = {}, BatteryWatch* watch = nullptr, NoticeSink desktop = {},
                        PanelListener listener = {});

}  // namespace quorvane::gui
