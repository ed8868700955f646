#pragma once
// A picture that stays in memory, kept in the smallest format that draws the same pixels.
#include <QImage>

namespace quorvane::gui {

// `image` (premultiplied ARGB) as an 8-bit indexed image when it has at most 256 colours
// and each of them survives Qt's unpremultiplied colour table unchanged (Qt premultiplies
// the table's entries as it draws): a quarter of the memory, drawn pixel for pixel as the
// original would be. Otherwise `image` as it is. The device pixel ratio is kept.
QImage compactPixels(QImage image);

}  // namespace quorvane::gui
