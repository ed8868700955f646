#pragma once
class QApplication;

namespace quorvane::gui {

// The interface font's family and its files, built into the program as Qt resources.
inline constexpr const char* kInterfaceFontFamily = "DejaVu Sans";
inline constexpr const char* kInterfaceFontFiles[] = {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"};

// The dark look and the built-in font, so every machine renders alike.
void applyTheme(QApplication& application);

}  // namespace quorvane::gui
