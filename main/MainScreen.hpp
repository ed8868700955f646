#pragma once
#include <QPushButton>
#include <QWidget>

#include "Contents/BatteryMainContent/BatteryContent.hpp"
#include "Shell/Services.hpp"
#include "MainPicture.hpp"

namespace quorvane::gui {

class GameWatch;
class OptimizeSaving;
class OverlayToggle;

// The main screen: its seven pieces, the six buttons and the features they drive (the
// overlay toggle, the game watch, Optimize). Built once over the services; shown as the
// window's first content, which pages return to.
class MainScreen {
public:
    // `panelReadings` hears of every change the battery panel shows (the tray). The
    // picture is read here unless its reading was started ahead.
    explicit MainScreen(const Services& services, PanelListener panelReadings = {}, MainPicture picture = {});
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    QWidget* root() const { return root_; }

    // The program is ending (the window's close): a running game session is recorded,
    // then the overlay the toggle started is ended.
    void closing();

    // What the buttons do, for other ways in to them.
    void optimize();
    void reopen();
    void toggleOverlay();
    bool overlayRunning() const;

private:
    QWidget* buildButtons();

    const Services& services_;
    QWidget* root_ = nullptr;
    OverlayToggle* overlay_ = nullptr;
    GameWatch* games_ = nullptr;
    OptimizeSaving* saving_ = nullptr;
};

}  // namespace quorvane::gui
