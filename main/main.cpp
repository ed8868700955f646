// Composition root: the OS ports, the translation table, the main window, the loop.
#include <QApplication>
#include <QDir>

#include <clocale>
#include <cstdlib>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QThread>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryUse/BatteryUse.hpp"
#include "Common/PeriodicLoop.hpp"
#include "BatteryWatch/BatteryWatch.hpp"
#include "Common/LeftoverTempFiles.hpp"
#include "Common/LoggedStop.hpp"
#include "DataTree/DataTree.hpp"
#include "Configurations/SettingsFile.hpp"
#include "Gui/DesktopNotifier.hpp"
#include "Gui/DrawSwitch.hpp"
#include "Gui/FileIcon.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/ScreenFit.hpp"
#include "Gui/ScreenFollower.hpp"
#include "Gui/Theme.hpp"
#include "Platform/BatteryHistoryFolder.hpp"
#include "Platform/ProcessSampler.hpp"
#include "Platform/OsPlatform.hpp"
#include "Platform/SessionBus.hpp"
#include "Platform/SignInEntry.hpp"
#include "PowerProfiles.hpp"
#include "Shell/Services.hpp"
#include "Shell/InstanceClaim.hpp"
#include "Shell/SignInSwitch.hpp"
#include "Translations/TranslationTable.hpp"
#include "MainScreen.hpp"
#include "ReplacedFileFolders.hpp"
#include "StartArguments.hpp"
#include "TrayCompanion.hpp"

namespace {

// The icon at the sizes the executable carries, each drawn at its size, so nothing is
// scaled at start; none is larger than the 256 px a desktop draws a window icon at. Read
// when a window is given it, and not kept.
QIcon windowIcon() {
    return quorvane::gui::iconReadWhenDrawn({QStringLiteral(":/DragonIcon-64.png"), QStringLiteral(":/DragonIcon-256.png")});
}

// Ends the process as the system's port does, once the tray icon is off the tray: on
// Windows an icon left there by a process that ended stays as a ghost until pointed at.
// Only the GUI thread may touch the icon; the stops come from there (the edges).
class ExitAfterTray final : public quorvane::ProcessExit {
public:
    explicit ExitAfterTray(quorvane::ProcessExit& exit) : exit_(exit) {}
    void setTray(quorvane::gui::TrayCompanion* tray) { tray_ = tray; }
    [[noreturn]] void exitNow(int status) override {
        if (tray_ != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread()) tray_->removeIcon();
        exit_.exitNow(status);
        std::abort();  // exitNow never returns
    }

private:
    quorvane::ProcessExit& exit_;
    quorvane::gui::TrayCompanion* tray_ = nullptr;
};

std::vector<std::string> argumentsAfterTheProgram(const QStringList& arguments) {
    std::vector<std::string> after;
    for (qsizetype i = 1; i < arguments.size(); ++i) after.push_back(arguments[i].toStdString());
    return after;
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
    // Before anything connects to the session bus (Qt's accessibility bridge does with
    // the first window): a bus that does not answer is not used at all.
    const quorvane::SessionBusVerdict sessionBus = quorvane::settleSessionBus();
    auto os = quorvane::makeOsPlatform();
    const quorvane::Platform osPorts = os->ports();
    ExitAfterTray exitPort(osPorts.processExit);
    const quorvane::Platform platform{
        osPorts.battery,    osPorts.processes, osPorts.launcher, osPorts.killer, osPorts.pipe,
        osPorts.pipeServer, osPorts.files,     osPorts.console,  osPorts.clock,  exitPort};
    if (!sessionBus.line.empty()) platform.console.err(sessionBus.line);
    auto dataTree = quorvane::enterDataTree(platform);
    if (!dataTree.ok()) quorvane::loggedStop(platform, *dataTree.error);
    QApplication application(argc, argv);
    // Decoded while the window is made; the main screen takes it when built. Not before
    // the application exists: finding the image's reader while QApplication sets up the
    // plugin paths crashed now and then.
    auto mainPicture = quorvane::gui::MainPicture::readAhead(platform);
    // Qt adopts the user's locale; figures, the pipe feed and data files always use a
    // decimal point.
    std::setlocale(LC_NUMERIC, "C");
    application.setWindowIcon(windowIcon());
    quorvane::gui::applyTheme(application);
    // Qt has taken its own options out already.
    const quorvane::StartArguments arguments = quorvane::readStartArguments(
        argumentsAfterTheProgram(application.arguments()));
    for (const auto& unknown : arguments.unknown) platform.console.err(quorvane::unknownArgumentLine(unknown));

    auto claim = quorvane::gui::claimInstance(dataTree.value.canonicalRoot, platform);
    if (claim.anotherRuns) return 0;
    // Only now: another instance in this tree may be in the middle of a replace.
    quorvane::removeLeftoverTempFiles(platform, quorvane::replacedFileFolders());

    // Declared before the window so the main screen's loops, which read them, end first.
    quorvane::TranslationTable resourceLanguage;
    quorvane::BatteryHistory batteryHistory(platform.files, platform.console, quorvane::systemBatteryHistoryFolder());
    quorvane::gui::keepScreenRatiosPaintable();
    quorvane::BatteryWatch batteryWatch(&batteryHistory);
    // The main screen's loops' stop signal; nothing raises it before the process ends.
    std::stop_source mainLoops;
    // What uses the battery, sampled cheaply in the background for Optimize's first figures.
    // The first sample reads every process of the user, which on a big table costs more
    // than the whole start: it waits until the start is over.
    const auto processSampler = quorvane::makeOsProcessSampler();
    quorvane::BatteryUse batteryUse(*processSampler, batteryHistory.recentPower(), platform);
    quorvane::PeriodicLoop batteryUseSamples(
        std::chrono::seconds(quorvane::BatteryUse::kBackgroundSeconds),
        [&] {
            batteryUse.sample(platform.clock.secondsSinceEpoch());
            return true;
        },
        {}, std::chrono::seconds(quorvane::BatteryUse::kFirstBackgroundSeconds));
    // Before the window, so the main panel's loop, which posts to it, ends first.
    std::unique_ptr<quorvane::gui::DesktopNotifier> desktopNotifier;
    quorvane::gui::AppWindow window;
    // A translation file that cannot be loaded leaves the table empty; no message.
    auto loaded = quorvane::LoadResourceFile(platform, dataTree.value.defaults);
    if (!loaded.ok()) quorvane::loggedStop(platform, *loaded.error);
    resourceLanguage = std::move(loaded.value.table);
    window.notices().setTranslations(&resourceLanguage);
    if (loaded.value.unknownCode)
        window.notices().show(quorvane::failureNotice("notice language unknown", *loaded.value.unknownCode));
    // Said with what the tree's update tells, which would otherwise replace it.
    for (auto& part : quorvane::missingKeysNotice(loaded.value.missingKeys).parts)
        dataTree.value.notice.parts.push_back(std::move(part));

    // A 1200 x 700 window scaled by the screen's DPI can be taller than a laptop's screen:
    // where it does not fit, it is shown through a scaled view, on whichever screen it is.
    quorvane::gui::ScreenFollower screenFit(window);

    const std::unique_ptr<quorvane::PowerProfileHolder> powerProfiles = quorvane::gui::makePowerProfileHolder();
    quorvane::gui::Services services{window, platform, resourceLanguage};
    services.powerProfiles = powerProfiles.get();
    if (claim.instance) {
        quorvane::gui::raiseOnRequest(*claim.instance, screenFit);
        services.releaseInstance = [&claim] { claim.instance->release(); };
    }
    services.history = &batteryHistory;
    services.watch = &batteryWatch;
    services.batteryUse = &batteryUse;
    const quorvane::SettingsRead settings = quorvane::readSettings(platform);
    if (settings.notice) window.notices().show(*settings.notice);
    batteryWatch.setAlertPercents(settings.settings.lowBatteryAlerts);
    desktopNotifier = quorvane::gui::makeDesktopNotifier(resourceLanguage, platform.console);
    services.desktopNotices = desktopNotifier->sink();
    services.stop = mainLoops.get_token();
    auto signInEntry = quorvane::makeSignInEntry();
    // Native separators: the Run value is read by Windows' own shell.
    quorvane::gui::SignInSwitch signIn(*signInEntry,
                                       QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString(),
                                       resourceLanguage);
    services.signIn = &signIn;
    // Made after the main screen, whose panel's reads reach it from the event loop only.
    std::unique_ptr<quorvane::gui::TrayCompanion> tray;
    quorvane::gui::MainScreen mainScreen(
        services,
        [&tray](const quorvane::gui::PanelReading& reading) {
            if (tray) tray->update(reading);
        },
        std::move(mainPicture));
    window.setCloseHook([&mainScreen] { mainScreen.closing(); });
    if (quorvane::gui::TrayCompanion::available()) {
        tray = std::make_unique<quorvane::gui::TrayCompanion>(services, mainScreen, screenFit);
        tray->showIcon();
        exitPort.setTray(tray.get());
        desktopNotifier->useTrayIcon(&tray->icon());
    }

    // In the background only when the icon is there to bring the window back; it is fitted
    // to its screen when it is first shown.
    if (arguments.background && tray) quorvane::gui::DrawSwitch::tellAll(window, false);
    else screenFit.showCentred();
    if (!dataTree.value.notice.parts.empty()) window.notices().show(dataTree.value.notice);
    application.exec();
    if (tray) tray->removeIcon();
    return 0;
}
