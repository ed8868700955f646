// main() for widget tests: one QApplication (offscreen), the app's theme, then the tests.
#include <QApplication>
#include <gtest/gtest.h>

#include "Gui/Theme.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quorvane::gui::applyTheme(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
