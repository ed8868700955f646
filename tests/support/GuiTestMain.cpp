// main() for widget tests: one QApplication (on the build's test platform, offscreen
// unless configured otherwise, or the one QT_QPA_PLATFORM names), the app's theme, then
// the tests.
#include <QApplication>
#include <gtest/gtest.h>

#include "Gui/Theme.hpp"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QUORVANE_GUI_TEST_PLATFORM);
    QApplication application(argc, argv);
    quorvane::gui::applyTheme(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
