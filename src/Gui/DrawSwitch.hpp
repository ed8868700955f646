#pragma once
#include <QObject>

#include <functional>

namespace quorvane::gui {

// What a piece of the window does when the whole window is hidden (kept running in the
// background) and shown again: a loop that only draws pauses, one that also records
// keeps recording and stops drawing. A child of the piece, so it goes with it.
class DrawSwitch : public QObject {
    Q_OBJECT
public:
    DrawSwitch(QObject* piece, std::function<void(bool shown)> onChange)
        : QObject(piece), onChange_(std::move(onChange)) {}

    // Tells every switch under `root` (the window: the main screen and any page).
    static void tellAll(const QObject& root, bool shown);

private:
    std::function<void(bool)> onChange_;
};

}  // namespace quorvane::gui
