// An icon read from its files when drawn shows what QIcon::addFile's icon of the same
// files shows, at every size a window, the task bar or the tray asks for.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "Gui/FileIcon.hpp"

namespace quorvane::gui {
namespace {

const QStringList kFiles{QStringLiteral(QUORVANE_SOURCE_DIR "/assets/icons/DragonIcon-64.png"),
                         QStringLiteral(QUORVANE_SOURCE_DIR "/assets/icons/DragonIcon-256.png")};

QIcon addedFiles(const QStringList& files) {
    QIcon icon;
    for (const QString& file : files) icon.addFile(file);
    return icon;
}

TEST(FileIcon, ShowsWhatAnIconOfTheSameFilesShows) {
    QStringList reversed(kFiles.rbegin(), kFiles.rend());
    for (const QStringList& files : {kFiles, reversed}) {
        const QIcon kept = addedFiles(files);
        const QIcon read = iconReadWhenDrawn(files);
        EXPECT_EQ(read.availableSizes(), kept.availableSizes());
        for (const int side : {16, 20, 24, 32, 48, 64, 65, 100, 256, 512}) {
            const QSize asked(side, side);
            EXPECT_EQ(read.actualSize(asked), kept.actualSize(asked)) << side;
            EXPECT_EQ(read.pixmap(asked).toImage(), kept.pixmap(asked).toImage()) << side;
        }
        const QSize wide(64, 16);
        EXPECT_EQ(read.pixmap(wide).toImage(), kept.pixmap(wide).toImage());
    }
}

TEST(FileIcon, MissingFilesMakeAnEmptyIcon) {
    const QIcon read = iconReadWhenDrawn({QStringLiteral(QUORVANE_SOURCE_DIR "/assets/icons/no-such-icon.png")});
    EXPECT_TRUE(read.availableSizes().isEmpty());
    EXPECT_TRUE(read.pixmap(QSize(32, 32)).isNull());
}

}  // namespace
}  // namespace quorvane::gui
