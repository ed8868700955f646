#include "Gui/DrawSwitch.hpp"

namespace quorvane::gui {

void DrawSwitch::tellAll(const QObject& root, bool shown) {
    for (DrawSwitch* each : root.findChildren<DrawSwitch*>()) each->onChange_(shown);
}

}  // namespace quorvane::gui
