#pragma once
class QApplication;

namespace quorvane::gui {

// The dark look and the bundled-everywhere font, so every machine renders alike.
void applyTheme(QApplication& application);

}  // namespace quorvane::gui
