#pragma once
// The main screen's picture, read through the file port like every data file (a regular
// file of bounded size only) and decoded, when asked ahead, on a thread of its own while
// the rest of the start goes on.
#include <QImage>

#include <future>
#include <string>

#include "Gui/PiecedPicture.hpp"
#include "Platform/Platform.hpp"

namespace quorvane::gui {

inline constexpr const char* kMainPicturePath = "assets/Dragon.png";

struct PictureRead {
    QImage image;         // premultiplied, ready to be drawn as it is; null on failure
    std::string problem;  // why there is no picture
    QSize fullSize;       // the picture's size in the file
    QRect kept;           // the part of it `image` holds: all but the see-through edges
    PicturePieces pieces;  // `image` as it is kept on screen
};

// Reads and decodes the picture at `path`, keeps only the part that shows and cuts it
// into the pieces the screen keeps.
PictureRead readPicture(const Platform& platform, const char* path);

// The smallest rectangle holding every pixel of `image` that is not wholly see-through;
// the whole image when none is.
QRect shownPart(const QImage& image);

// Pixels of `image` premultiplied by their alpha, as the screen draws them. Done here, on
// the caller's thread, for the one format pictures decode to: Qt's own conversion of a
// picture this size spreads over a pool of threads that then idle on in the process.
QImage premultiplied(QImage image);

class MainPicture {
public:
    // Nothing started: the picture is read when taken.
    MainPicture() = default;
    // Starts reading and decoding now, on a thread that ends with it. The platform's
    // file port must outlive that thread (take() or the destructor waits for it).
    static MainPicture readAhead(const Platform& platform);

    PictureRead take(const Platform& platform);

private:
    std::future<PictureRead> pending_;
};

}  // namespace quorvane::gui
