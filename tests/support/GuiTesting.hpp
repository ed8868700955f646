#pragma once
// Helpers for widget tests: find objects by name, grab what a user would see, and
// let queued work from background loops reach the GUI thread.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>

namespace quorvane::testing {

template <class T = QWidget>
T* child(QWidget* root, const char* name) {
    return root->findChild<T*>(name);
}

// Processes events until `done` holds or `timeoutMs` passes; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The widget rendered as the screen would show it.
inline QImage grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// What the screen holds for the window, in device pixels: every partial repaint and every
// direct write kept, not a fresh rendering.
inline QImage shownOnScreen(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// With QUORVANE_SCREENSHOT_DIR set, saves the widget as it is drawn to <dir>/<name>.png:
// the pictures of the views docs/screenshots holds come from the tests that check them.
inline void saveScreenshot(QWidget* widget, const std::string& name) {
    const QByteArray folder = qgetenv("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    widget->grab().save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
}

// Position of `widget` relative to `ancestor`.
inline QPoint positionIn(const QWidget* widget, const QWidget* ancestor) {
    return widget->mapTo(ancestor, QPoint(0, 0));
}

}  // namespace quorvane::testing
