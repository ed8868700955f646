#include "Gui/Theme.hpp"

#include <QApplication>
#include <QFont>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QResource>
#include <QStyleFactory>

#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

// The font file's bytes where the program's own resource data holds them, which the
// system maps from the executable: Qt keeps the bytes it is given for the life of the
// process, and a copy of the two faces would cost 1.4 MiB of memory of our own.
QByteArray builtInFontBytes(const char* file) {
    const QResource resource(QString::fromLatin1(file));
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    QFile copy(QString::fromLatin1(file));
    return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
}

void addBuiltInFonts() {
    for (const char* file : kInterfaceFontFiles) {
        if (QFontDatabase::addApplicationFontFromData(builtInFontBytes(file)) < 0)
            qWarning("Quorvane: cannot load the built-in font %s", file);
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
