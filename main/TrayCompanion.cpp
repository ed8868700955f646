/*
 * Runs the tray icon, its menu and the hiding of the window in place of closing it. Battery
 * readings come in through update(), which refreshes the tool tip each time but the picture only
 * when it would look different. Menu entries go to the main screen's own methods, and an
 * application-wide event filter catches the window's close, show and hide. The quitting flag links
 * the two sides: quit() sets it so that the filter lets the close through.
 */
#include "TrayCompanion.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

#include <cmath>

#include "BatteryWatch/BatteryWatch.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Gui/DrawSwitch.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"
#include "Shell/SignInSwitch.hpp"
#include "TrayToolTip.hpp"

namespace quorvane::gui {
namespace {

// Drawn at the size of a high-DPI tray; the desktop scales it down.
constexpr int kPictureSize = 64;

// Percentages count as whole numbers: 54.6 and 55.4 both round to 55 and need no new picture. An
// unknown charge becomes -1, which differs from 0.
bool sameLevel(const TrayLevel& a, const TrayLevel& b) {
    const auto whole = [](const std::optional<double>& p) { return p ? std::lround(*p) : -1L; };
    return whole(a.percent) == whole(b.percent) && a.charging == b.charging && a.low == b.low;
}

}  // namespace

TrayLevel trayLevelOf(const PanelReading& reading, std::optional<int> highestAlert) {
    TrayLevel level{reading.percent, reading.charging, false};
    // The exact charge is compared: with an alert at 20, 20.4 is not low and 20.0 is. Both round
    // to 20, which is why sameLevel checks the low flag as well. A missing charge or alert gives
    // not low.
    level.low = !reading.charging && reading.percent && highestAlert && *reading.percent <= *highestAlert;
    return level;
}

TrayCompanion::TrayCompanion(const Services& services, MainScreen& screen, ScreenFollower& window)
    : services_(services), screen_(screen), window_(window) {
    // A picture for the time before any reading; drawn_ stays empty, so the first update draws
    // whatever its level.
    icon_.setIcon(QIcon(QPixmap::fromImage(trayPicture({}, kPictureSize))));
    icon_.setToolTip(trayToolTip(nullptr, services.texts));
    buildMenu();
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) toggleWindow();
    });
    // On the application: the window that draws the program may be replaced by a scaled
    // view, or the view by the window, while it runs.
    QCoreApplication::instance()->installEventFilter(this);
}

TrayCompanion::~TrayCompanion() { QCoreApplication::instance()->removeEventFilter(this); }

void TrayCompanion::buildMenu() {
    const auto& t = services_.texts;
    menu_.setObjectName("trayMenu");
    connect(menu_.addAction(qs(t.text("tray show"))), &QAction::triggered, this, [this] { showWindow(); });
    connect(menu_.addAction(qs(t.text("tray optimize"))), &QAction::triggered, this, [this] {
        showWindow();
        screen_.optimize();
    });
    overlay_ = menu_.addAction(QString());
    connect(overlay_, &QAction::triggered, this, [this] { screen_.toggleOverlay(); });
    connect(menu_.addAction(qs(t.text("reopen"))), &QAction::triggered, this, [this] { screen_.reopen(); });
    if (services_.signIn != nullptr) {
        signIn_ = menu_.addAction(QString());
        signIn_->setCheckable(true);
        connect(signIn_, &QAction::triggered, this, [this] {
            if (auto failure = services_.signIn->flip(&window_.shown())) {
                // The window comes forward first, since the notice is shown inside it.
                showWindow();
                services_.window.notices().show(*failure);
            }
            // Qt has already flipped the check mark by the time triggered arrives, so it is set
            // back to the real state, which matters after a failure.
            refreshMenu();
        });
    }
    menu_.addSeparator();
    connect(menu_.addAction(qs(t.text("tray quit"))), &QAction::triggered, this, [this] { quit(); });
    connect(&menu_, &QMenu::aboutToShow, this, [this] { refreshMenu(); });
    refreshMenu();
}

// What the overlay and the sign-in entry are now: either may have changed elsewhere.
void TrayCompanion::refreshMenu() {
    const auto& t = services_.texts;
    overlay_->setText(literalCaption(t.text(screen_.overlayRunning() ? "close overlay" : "start overlay")));
    if (signIn_ == nullptr) return;
    const SignInState state = services_.signIn->state();
    signIn_->setText(services_.signIn->caption(state));
    signIn_->setChecked(state.kind == SignInState::Kind::On);
}

void TrayCompanion::update(const PanelReading& reading) {
    last_ = reading;
    icon_.setToolTip(trayToolTip(&*last_, services_.texts));
    const auto highest = services_.watch ? services_.watch->highestAlertPercent() : std::optional<int>();
    const TrayLevel level = trayLevelOf(reading, highest);
    if (drawn_ && sameLevel(*drawn_, level)) return;
    drawn_ = level;
    icon_.setIcon(QIcon(QPixmap::fromImage(trayPicture(level, kPictureSize))));
}

void TrayCompanion::toggleWindow() {
    QWidget& shown = window_.shown();
    // A minimized window still counts as visible in Qt, so it is tested apart and brought forward,
    // not hidden.
    if (shown.isVisible() && !shown.isMinimized()) shown.hide();
    else showWindow();
}

void TrayCompanion::showWindow() { window_.bringForward(); }

void TrayCompanion::quit() {
    // Must come before close(), which runs the event filter at once: without the flag the window
    // could be hidden and not closed.
    quitting_ = true;
    window_.shown().close();
    removeIcon();
    QCoreApplication::quit();
}

bool TrayCompanion::keepsRunning() const {
    // The settings are read at each close, so a change takes effect without a restart. Without a
    // visible icon the window is not kept hidden, as there would be nothing to click to bring it
    // back.
    return icon_.isVisible() && readSettings(services_.platform).settings.keepRunningInTray;
}

bool TrayCompanion::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of every object in the application, and the drawing window is
    // looked up each time because it may have been replaced.
    if (watched != &window_.shown()) return false;
    switch (event->type()) {
        case QEvent::Close:
            if (quitting_ || !keepsRunning()) return false;
            // Ignoring the event tells Qt that the close was refused, and returning true keeps it
            // from the window. The hide() sends a Hide event back through this filter, which
            // switches drawing off below.
            event->ignore();
            window_.shown().hide();
            return true;
        case QEvent::Show: DrawSwitch::tellAll(services_.window, true); break;
        case QEvent::Hide: DrawSwitch::tellAll(services_.window, false); break;
        default: break;
    }
    return false;
}

}  // namespace quorvane::gui
