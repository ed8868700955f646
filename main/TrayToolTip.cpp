/*
 * Builds the tray icon's tool tip as newline-joined lines, taking the captions from the
 * translation table and the values as the reading already words them.
 */
#include "TrayToolTip.hpp"

#include <QStringList>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

QString trayToolTip(const PanelReading* reading, const TranslationTable& texts) {
    QStringList lines{QStringLiteral("Quorvane")};
    if (reading == nullptr) return lines.join('\n');
    const auto line = [&texts](const std::string& captionKey, const std::string& value) {
        return qs(texts.text(captionKey)) + QStringLiteral(": ") + qs(value);
    };
    // The time's caption key comes from the reading itself; the other two are fixed.
    lines << line("percentage", reading->texts.charge) << line(reading->texts.timeCaptionKey, reading->texts.time)
          << line("state", reading->texts.state);
    return lines.join('\n');
}

}  // namespace quorvane::gui
