#pragma once
#include <QStringList>

class QApplication;

namespace quorvane::overlay {

// The main program's interface font, DejaVu Sans, built into the overlay too and made the
// application's font: Windows has none of its own by that name, and the figures should
// look alike on every machine. Gives the families the built-in files added.
QStringList useBuiltInFont(QApplication& application);

}  // namespace quorvane::overlay
