#pragma once
#include <array>
#include <string_view>

#include "Gui/WindowGeometry.hpp"

// Where the main screen puts its buttons, panel and title, as plain numbers: MainScreen.cpp builds the
// screen from them, and main/tools/PrintLayout.cpp prints the end-to-end scripts' layout
// table (e2e-layout.txt in the build folder) from the same ones.
namespace quorvane::gui::mainscreen {

inline constexpr int kButtonWidth = 250;
inline constexpr int kButtonHeight = 50;
// The buttons' container starts this far down the content.
inline constexpr int kButtonsTop = 200;

// A button's name in the layout table and its top-left corner in the buttons' container.
struct ButtonPlace {
    std::string_view name;
    int x;
    int y;
};

inline constexpr ButtonPlace kAdvancedInfo{"advanced", 630, 200};
inline constexpr ButtonPlace kStartOverlay{"overlay", 900, 200};
inline constexpr ButtonPlace kOptimize{"optimize", 630, 280};
inline constexpr ButtonPlace kReopen{"reopen", 900, 280};
inline constexpr ButtonPlace kConfigurations{"configurations", 630, 360};
inline constexpr ButtonPlace kInformations{"informations", 900, 360};

// The battery panel's and the title's places in the content, and the title's cell in
// the layout table (the word at its font).
inline constexpr int kPanelLeft = 100;
inline constexpr int kTitleX = 450;
inline constexpr int kTitleY = 10;
inline constexpr int kTitleCellWidth = 260;
inline constexpr int kTitleCellHeight = 60;

inline constexpr std::array kButtons{kAdvancedInfo, kStartOverlay, kOptimize, kReopen, kConfigurations, kInformations};

}  // namespace quorvane::gui::mainscreen
