#pragma once
#include <QMetaObject>
#include <QObject>

#include <utility>

namespace quorvane::gui {

// Hands `work` to the GUI thread, after everything posted before it. Dropped when
// `context` is destroyed first, so a loop may outlive the page it writes to.
template <class Work>
void postToGui(QObject* context, Work&& work) {
    QMetaObject::invokeMethod(context, std::forward<Work>(work), Qt::QueuedConnection);
}

}  // namespace quorvane::gui
