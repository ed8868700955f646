// The interface font travels inside the program, so a machine without it (Windows has
// no DejaVu Sans) lays the window out as every other does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QResource>

#include <algorithm>

#include "Gui/Theme.hpp"

namespace quorvane::gui {
namespace {

TEST(Theme, BuildsInTheRegularAndBoldInterfaceFont) {
    QList<int> weights;
    for (const char* file : kInterfaceFontFiles) {
        QFile font(file);
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << file;
        const QRawFont raw(font.readAll(), 14);
        ASSERT_TRUE(raw.isValid()) << file;
        EXPECT_EQ(raw.familyName(), kInterfaceFontFamily) << file;
        weights.append(raw.weight());
    }
    std::sort(weights.begin(), weights.end());
    EXPECT_EQ(weights, (QList<int>{QFont::Normal, QFont::Bold}));
}

// Qt keeps the bytes of a font it is given for the life of the process: stored as they
// are, they are read in place from the program's own mapped file, not copied.
TEST(Theme, StoresTheFontsUncompressed) {
    for (const char* file : kInterfaceFontFiles) {
        const QResource resource(QString::fromLatin1(file));
        ASSERT_TRUE(resource.isValid()) << file;
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << file;
    }
}

TEST(Theme, GivesTheApplicationTheInterfaceFontAt14Pixels) {
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family(), kInterfaceFontFamily);
    EXPECT_EQ(font.pixelSize(), 14);
    EXPECT_TRUE(QFontDatabase::families().contains(kInterfaceFontFamily));
}

}  // namespace
}  // namespace quorvane::gui
