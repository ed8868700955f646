// Writes the end-to-end scripts' layout table of the main screen into the file named by
// its argument: one line `name x y width height` per button and area, in the window's
// coordinates (the content starts kContentMargin inside the window). tests/e2e/lib.sh
// reads it (e2e_tap, e2e_area). Built for the build host, also in a cross build.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "BatteryInfo/BatteryInfoLayout.hpp"
#include "Contents/BatteryMainContent/BatteryPanelLayout.hpp"
#include "MainScreenLayout.hpp"

namespace {

using namespace quorvane::gui;

struct Box {
    int x;
    int y;
    int width;
    int height;
};

// A box of the content, in the window's coordinates.
Box inContent(int x, int y, int width, int height) { return {kContentMargin + x, kContentMargin + y, width, height}; }

Box inWindow(const mainscreen::ButtonPlace& button) {
    return inContent(button.x, mainscreen::kButtonsTop + button.y, mainscreen::kButtonWidth, mainscreen::kButtonHeight);
}

Box panelCell(const batterypanel::TextPlace& text, int height) {
    return inContent(mainscreen::kPanelLeft + text.x, text.y, batterypanel::kCellWidth, height);
}

// The smallest box holding every given button.
Box around(std::initializer_list<mainscreen::ButtonPlace> buttons) {
    int left = kWindowWidth, top = kWindowHeight, right = 0, bottom = 0;
    for (const auto& button : buttons) {
        const Box box = inWindow(button);
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.x + box.width);
        bottom = std::max(bottom, box.y + box.height);
    }
    return {left, top, right - left, bottom - top};
}

void print(std::FILE* table, std::string_view name, const Box& box) {
    std::fprintf(table, "%.*s %d %d %d %d\n", static_cast<int>(name.size()), name.data(), box.x, box.y, box.width,
                 box.height);
}

void printTable(std::FILE* table) {
    using namespace mainscreen;
    print(table, "window", {0, 0, kWindowWidth, kWindowHeight});
    print(table, "content",
          {kContentMargin, kContentMargin, kWindowWidth - 2 * kContentMargin, kWindowHeight - 2 * kContentMargin});
    for (const auto& button : kButtons) print(table, button.name, inWindow(button));
    // The lower four buttons: no animated part, and none holds the keyboard focus at
    // start (the first row's first button does).
    print(table, "lower_buttons", around({kOptimize, kReopen, kConfigurations, kInformations}));
    // The window's full width from the buttons' top down to the notice line, below the
    // gauge's moving surface.
    const int buttonsTop = around({kAdvancedInfo, kStartOverlay}).y;
    print(table, "lower_band", {0, buttonsTop, kWindowWidth, kWindowHeight - kNoticeLineHeight - buttonsTop});
    print(table, "title", inContent(kTitleX, kTitleY, kTitleCellWidth, kTitleCellHeight));
    for (const auto& caption : batterypanel::kCaptions)
        print(table, caption.name, panelCell(caption, batterypanel::kCaptionHeight));
    for (const auto& figure : batterypanel::kFigures)
        print(table, figure.name, panelCell(figure, batterypanel::kFigureHeight));
    print(table, "notice_line", {0, kWindowHeight - kNoticeLineHeight, kWindowWidth, kNoticeLineHeight});
    // The advanced page's graph and the buttons that swap it.
    for (const auto& [name, box] :
         {std::pair{"graph_area", batteryinfo::kGraphArea}, std::pair{"sessions_switch", batteryinfo::kSessionsSwitch},
          std::pair{"battery_use_switch", batteryinfo::kBatteryUseSwitch}})
        print(table, name, inContent(box.x, box.y, box.width, box.height));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PrintLayout TABLE_FILE\n");
        return 2;
    }
    std::FILE* table = std::fopen(argv[1], "w");
    if (table == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    printTable(table);
    return std::fclose(table) == 0 ? 0 : 1;
}
