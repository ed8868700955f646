#pragma once
#include <array>
#include <string_view>

// Where the battery panel puts its figures and their captions, in the panel's
// coordinates, as plain numbers: BatteryContent.cpp builds the panel from them, and the
// end-to-end scripts' layout table (main/tools/PrintLayout.cpp) names their cells.
namespace quorvane::gui::batterypanel {

// A text's name in the layout table and its label's top-left corner.
struct TextPlace {
    std::string_view name;
    int x;
    int y;
};

inline constexpr TextPlace kChargeCaption{"charge_caption", 600, 170};
inline constexpr TextPlace kTimeCaption{"time_caption", 850, 170};
inline constexpr TextPlace kHealthCaption{"health_caption", 600, 270};
inline constexpr TextPlace kStateCaption{"state_caption", 850, 270};
inline constexpr TextPlace kCharge{"charge", 600, 200};
inline constexpr TextPlace kTime{"time", 850, 200};
inline constexpr TextPlace kHealth{"health", 600, 300};
inline constexpr TextPlace kState{"state", 850, 300};

inline constexpr std::array kCaptions{kChargeCaption, kTimeCaption, kHealthCaption, kStateCaption};
inline constexpr std::array kFigures{kCharge, kTime, kHealth, kState};

// The cell the layout table gives a text: from its label's corner, a column's width
// less a gap, and the height of a caption's or a figure's line.
inline constexpr int kCellWidth = 240;
inline constexpr int kCaptionHeight = 30;
inline constexpr int kFigureHeight = 26;

}  // namespace quorvane::gui::batterypanel
