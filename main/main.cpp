// Composition root: the OS ports, the translation table, the main window, the loop.
#include <QApplication>

#include <clocale>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Common/LeftoverTempFiles.hpp"
#include "Common/LoggedStop.hpp"
#include "DataTree/DataTree.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Gui/DesktopNotifier.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/ScaledWindow.hpp"
#include "Gui/ScreenFit.hpp"
#include "Gui/Theme.hpp"
#include "Platform/BatteryHistoryFolder.hpp"
#include "Platform/OsPlatform.hpp"
#include "PowerProfiles.hpp"
#include "Shell/AppContext.hpp"
#include "Shell/InstanceClaim.hpp"
#include "Translations/TranslationTable.hpp"
#include "MainScreen.hpp"
#include "ReplacedFileFolders.hpp"
#include "Contents/Overlay/OverlayToggleWidget.hpp"

namespace {

// The icon at 256 px, the largest a desktop draws a window icon at: Qt keeps the pixels of
// every size it is given for the life of the process, and the 655 px picture held there
// costs over 3 MiB of the resting footprint.
QIcon windowIcon() {
    QImageReader reader(":/DragonIcon.png");
    reader.setScaledSize(QSize(256, 256));
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication::setApplicationName("Quorvane");
    QApplication::setApplicationVersion("0.0.1");
    QApplication::setOrganizationDomain("");
    // On X11, Qt's shared-memory images make every repaint of a region it flushed before
    // wait for a round trip to the X server first; the gauge repaints the same band eight
    // times a second, so the band goes over the socket instead (16 KB a tick).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    // Qt adopts the user's locale; figures, the pipe feed and data files always use a
    // decimal point.
    std::setlocale(LC_NUMERIC, "C");
    application.setWindowIcon(windowIcon());
    quorvane::gui::applyTheme(application);

    auto os = quorvane::makeOsPlatform();
    quorvane::Platform platform = os->ports();
    auto dataTree = quorvane::enterDataTree(platform);
    if (!dataTree.ok()) quorvane::loggedStop(platform, *dataTree.error);
    auto claim = quorvane::gui::claimInstance(dataTree.value.canonicalRoot, platform);
    if (claim.anotherRuns) return 0;
    // Only now: another instance in this tree may be in the middle of a replace.
    quorvane::removeLeftoverTempFiles(platform, quorvane::replacedFileFolders());

    // Declared before the window so the main screen's loops, which read them, end first.
    quorvane::TranslationTable resourceLanguage;
    quorvane::BatteryHistory batteryHistory(platform.files, platform.console, quorvane::systemBatteryHistoryFolder());
    // A 1200 x 700 window scaled by the screen's DPI can be taller than a laptop's screen.
    const quorvane::gui::WindowFit fit =
        quorvane::gui::fitPixelRatioToScreen({quorvane::gui::AppWindow::kWidth, quorvane::gui::AppWindow::kHeight});
    quorvane::BatteryWatch batteryWatch(&batteryHistory);
    // Before the window, so the main panel's loop, which posts to it, ends first.
    std::unique_ptr<quorvane::gui::DesktopNotifier> desktopNotifier;
    quorvane::gui::AppWindow window;
    // A translation file that cannot be loaded leaves the table empty; no message.
    auto loaded = quorvane::LoadResourceFile(platform);
    if (!loaded.ok()) quorvane::loggedStop(platform, *loaded.error);
    resourceLanguage = std::move(loaded.value.table);
    window.notices().setTranslations(&resourceLanguage);
    if (loaded.value.unknownCode)
        window.notices().show(quorvane::failureNotice("notice language unknown", *loaded.value.unknownCode));

    // Smaller than Qt's widgets can paint: the window is shown through a scaled view.
    std::unique_ptr<quorvane::gui::ScaledWindow> scaledWindow;
    if (fit.drawScale) scaledWindow = std::make_unique<quorvane::gui::ScaledWindow>(window, *fit.drawScale);
    QWidget& shownWindow = scaledWindow ? static_cast<QWidget&>(*scaledWindow) : window;

    const std::unique_ptr<quorvane::PowerProfileHolder> powerProfiles = quorvane::gui::makePowerProfileHolder();
    quorvane::gui::AppContext context{window, platform, resourceLanguage};
    context.powerProfiles = powerProfiles.get();
    if (claim.instance) {
        quorvane::gui::raiseOnRequest(*claim.instance, shownWindow);
        context.releaseInstance = [&claim] { claim.instance->release(); };
    }
    context.batteryHistory = &batteryHistory;
    context.batteryWatch = &batteryWatch;
    const quorvane::SettingsRead settings = quorvane::readSettings(platform);
    if (settings.notice) window.notices().show(*settings.notice);
    batteryWatch.setAlertPercents(settings.settings.lowBatteryAlerts);
    desktopNotifier = quorvane::gui::makeDesktopNotifier(resourceLanguage, platform.console);
    context.desktopNotices = desktopNotifier->sink();
    quorvane::gui::buildMainScreen(context);
    quorvane::gui::installOverlayCloseHook(context);

    quorvane::gui::centreOnScreen(shownWindow, fit.frame);
    shownWindow.show();
    if (!dataTree.value.notice.parts.empty()) window.notices().show(dataTree.value.notice);
    application.exec();
    return 0;
}
