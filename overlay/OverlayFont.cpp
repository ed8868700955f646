/*
 * Registers the embedded font files with Qt and makes the first family they bring the
 * application's font; a file that fails to load is warned about and skipped.
 */
#include "OverlayFont.hpp"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace quorvane::overlay {

QStringList useBuiltInFont(QApplication& application) {
    QStringList families;
    for (const char* file : {":/overlay-fonts/DejaVuSans.ttf", ":/overlay-fonts/DejaVuSans-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            qWarning("Overlay: cannot load the built-in font %s", file);
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family)) families << family;
    }
    // Copying the current font keeps its size and weight; with no family loaded it stays as it
    // was.
    if (!families.isEmpty()) {
        QFont font = application.font();
        font.setFamily(families.first());
        application.setFont(font);
    }
    return families;
}

}  // namespace quorvane::overlay
