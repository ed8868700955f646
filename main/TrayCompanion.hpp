#pragma once
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <optional>

#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Gui/ScreenFollower.hpp"
#include "MainScreen.hpp"
#include "Shell/Services.hpp"
#include "TrayPicture.hpp"

namespace quorvane::gui {

// The tray icon that keeps Quorvane at hand while its window is hidden: the batteries'
// charge drawn live with the panel's figures in its tool tip, a menu for what the main
// screen's buttons do, and a click that shows or hides the window. With
// keepRunningInTray set, closing the window hides it; Quit ends the program through
// the window's close, as closing it does without the setting.
class TrayCompanion : public QObject {
public:
    // `window` tells which top-level window draws the program (the main window or its
    // scaled view), which may change while it runs.
    TrayCompanion(const Services& services, MainScreen& screen, ScreenFollower& window);
    ~TrayCompanion() override;

    static bool available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void showIcon() { icon_.show(); }
    // Takes the icon off the tray; a program about to end calls it, or the notification
    // area keeps a ghost of it on Windows.
    void removeIcon() { icon_.hide(); }
    QSystemTrayIcon& icon() { return icon_; }

    // The panel's latest read.
    void update(const PanelReading& reading);
    void toggleWindow();
    void showWindow();
    // Ends the program as the window's close does.
    void quit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void refreshMenu();
    bool keepsRunning() const;

    const Services& services_;
    MainScreen& screen_;
    ScreenFollower& window_;
    QSystemTrayIcon icon_;
    QMenu menu_;
    QAction* overlay_ = nullptr;
    QAction* signIn_ = nullptr;
    std::optional<PanelReading> last_;
    std::optional<TrayLevel> drawn_;
    bool quitting_ = false;
};

// Whether `reading` is low: at or below the highest alert while not charging.
TrayLevel trayLevelOf(const PanelReading& reading, std::optional<int> highestAlert);

}  // namespace quorvane::gui
