#pragma once
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QScreen;
class QWindow;

namespace quorvane::gui {

class AppWindow;
class ScaledWindow;

// Keeps the application window fitted to the screen it is on: when it opens, when it
// moves to another screen, and when that screen's DPI or work area changes. Where the
// screen's own ratio fits, Qt draws the window itself; elsewhere the window is shown
// through a ScaledWindow at the scale that fits, made the first time one is needed and
// rescaled from then on. After each change the window is moved inside the work area.
class ScreenFollower final : public QObject {
public:
    explicit ScreenFollower(AppWindow& window);
    ~ScreenFollower() override;

    // The top-level window now: the application window or the view that draws it.
    QWidget& shown();
    // Fits the window to its screen, puts it in the middle of the work area, shows it
    // and follows it from then on.
    void showCentred();
    // Shows the window in front, where it is; a window never shown before is fitted and
    // centred first, as showCentred does (a start in the background shows it only when
    // asked).
    void bringForward();

private:
    void refit();
    void follow();
    void keepInside();

    AppWindow& window_;
    std::unique_ptr<ScaledWindow> view_;
    QMargins frame_;  // units
    QPointer<QWindow> followed_;
    std::vector<QMetaObject::Connection> connections_;
    bool refitting_ = false;
    bool placed_ = false;
};

}  // namespace quorvane::gui
