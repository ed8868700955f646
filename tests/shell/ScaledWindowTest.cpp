#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

#include "Gui/AppWindow.hpp"
#include "Gui/ScaledWindow.hpp"

namespace quorvane::gui {
namespace {

// A content with a button where the main screen has one and a bright block in the
// bottom-right corner, the part a device ratio below 1 left unpainted.
struct Content {
    QWidget* root = new QWidget;
    QPushButton* button = new QPushButton("Advanced Info", root);
    QWidget* corner = new QWidget(root);
    int clicks = 0;

    Content() {
        button->setGeometry(630, 400, 250, 50);
        corner->setGeometry(1100, 600, 80, 80);
        corner->setAutoFillBackground(true);
        QPalette palette = corner->palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        corner->setPalette(palette);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
};

void click(QWidget& target, QPoint at) {
    const QPointF local(at), global(target.mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
}

// A point of the window, in units, where the scaled window draws it.
QPoint drawnAt(QPoint units, qreal scale) {
    return QPoint(static_cast<int>(std::floor(units.x() * scale)), static_cast<int>(std::floor(units.y() * scale)));
}

struct ScaleCase {
    qreal scale;
    QSize size;
};

const ScaleCase kScales[] = {
    {125.0 / 128, QSize(1171, 683)},  // 125 % on 1366 x 768
    {95.0 / 128, QSize(890, 519)},    // 1024 x 600
    {0.5, QSize(600, 350)},
};

TEST(ScaledWindow, DrawsTheWholeWindowSmallerAndTapsReachWhatIsDrawnThere) {
    for (const ScaleCase& c : kScales) {
        AppWindow window;
        Content content;
        window.setContent(content.root);
        ScaledWindow scaled(window, c.scale);
        scaled.show();
        EXPECT_EQ(scaled.size(), c.size) << c.scale;
        EXPECT_EQ(scaled.windowTitle(), "Quorvane") << c.scale;

        const QImage picture = scaled.grab().toImage();
        const QPoint corner = drawnAt(content.corner->mapTo(&window, QPoint(40, 40)), c.scale);
        EXPECT_EQ(picture.pixelColor(corner), QColor(255, 0, 255))
            << c.scale << " at " << corner.x() << "," << corner.y();

        // Near the button's far corner: inside it only where the window is drawn smaller.
        const QPoint button = content.button->mapTo(&window, QPoint(240, 45));
        click(*scaled.viewport(), drawnAt(button, c.scale));
        EXPECT_EQ(content.clicks, 1) << c.scale;
        click(*scaled.viewport(), drawnAt(button + QPoint(20, 0), c.scale));
        EXPECT_EQ(content.clicks, 1) << c.scale << ": a tap beside the button reached it";
    }
}

TEST(ScaledWindow, ClosingRunsTheWindowsHookAndLeavesTheWindowToItsOwner) {
    AppWindow window;
    int hookRuns = 0;
    window.setCloseHook([&hookRuns] { ++hookRuns; });
    {
        ScaledWindow scaled(window, 0.75);
        scaled.show();
        EXPECT_TRUE(scaled.close());
        EXPECT_EQ(hookRuns, 1);
        EXPECT_FALSE(scaled.isVisible());
    }
    // Still whole after the view and its scene are gone.
    EXPECT_EQ(window.graphicsProxyWidget(), nullptr);
    EXPECT_EQ(window.size(), QSize(AppWindow::kWidth, AppWindow::kHeight));
}

TEST(ScaledWindow, ADialogOfTheWindowIsAWindowOfItsOwn) {
    AppWindow window;
    ScaledWindow scaled(window, 0.75);
    scaled.show();
    QDialog dialog(&window);
    dialog.show();
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_EQ(dialog.graphicsProxyWidget(), nullptr) << "the dialog was drawn inside the scaled view";
    EXPECT_NE(dialog.windowHandle(), nullptr);
}

}  // namespace
}  // namespace quorvane::gui
