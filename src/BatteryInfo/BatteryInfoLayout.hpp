#pragma once
// Where the advanced page puts its graph and the buttons that swap it for another panel,
// in the page's coordinates. Plain numbers, so the end-to-end scripts' layout table
// (main/tools/PrintLayout.cpp) is made from the same constants.
namespace quorvane::gui::batteryinfo {

struct Box {
    int x;
    int y;
    int width;
    int height;
};

// Beside the column of lines, whose texts end left of it, and clear of the page's
// bottom 30 units.
inline constexpr Box kGraphArea{606, 66, 580, 586};

inline constexpr int kSwitchWidth = 240;
inline constexpr int kSwitchHeight = 26;
inline constexpr int kSwitchGap = 10;
inline constexpr int kSwitchTop = kGraphArea.y - 30;
// Right-aligned above the graph's corner: the game sessions, then what uses the battery.
inline constexpr Box kSessionsSwitch{kGraphArea.x + kGraphArea.width - kSwitchWidth, kSwitchTop, kSwitchWidth,
                                     kSwitchHeight};
inline constexpr Box kBatteryUseSwitch{kSessionsSwitch.x - kSwitchGap - kSwitchWidth, kSwitchTop, kSwitchWidth,
                                       kSwitchHeight};

}  // namespace quorvane::gui::batteryinfo
