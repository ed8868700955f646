#pragma once

// The window's fixed size, where its content starts and the notice line's height, as
// plain numbers: the window reads them, and so does the tool that prints the end-to-end
// scripts' layout table (main/tools/PrintLayout.cpp), which has no Qt.
namespace quorvane::gui {

inline constexpr int kWindowWidth = 1200;
inline constexpr int kWindowHeight = 700;
// The toolkit's standard margin between the inner area and the content.
inline constexpr int kContentMargin = 4;
// The notice line spans the window's bottom rows.
inline constexpr int kNoticeLineHeight = 30;

}  // namespace quorvane::gui
