#pragma once
// An icon that keeps no pixels: each of its pictures is read from its file when asked for.
#include <QIcon>
#include <QStringList>

namespace quorvane::gui {

// The icon `files` (one picture each, at its own size) make, choosing and scaling as an
// icon given the same files through QIcon::addFile does in its normal mode, which is how
// a window, the task bar and the tray show it. Such an icon keeps every picture decoded
// for the life of the process; this one reads a file when a size is first asked for, and
// lets the pixels go once the event loop runs again (a window icon is asked for when a
// window is made).
QIcon iconReadWhenDrawn(const QStringList& files);

}  // namespace quorvane::gui
