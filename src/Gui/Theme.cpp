#include "Gui/Theme.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

void addBuiltInFonts() {
    for (const char* file : kInterfaceFontFiles) {
        if (QFontDatabase::addApplicationFont(file) < 0) qWarning("Quorvane: cannot load the built-in font %s", file);
    }
}

}  // namespace

void applyTheme(QApplication& application) {
    application.setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, backgroundColor());
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, rgba(24, 29, 38));
    dark.setColor(QPalette::AlternateBase, rgba(32, 38, 48));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, rgba(40, 46, 58));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, rgba(0, 160, 90));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, rgba(40, 46, 58));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, rgba(140, 148, 160));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, rgba(120, 124, 132));
    dark.setColor(QPalette::Disabled, QPalette::Button, rgba(28, 32, 40));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, rgba(120, 124, 132));
    application.setPalette(dark);
    addBuiltInFonts();
    QFont font(kInterfaceFontFamily);
    font.setPixelSize(14);
    application.setFont(font);
}

}  // namespace quorvane::gui
