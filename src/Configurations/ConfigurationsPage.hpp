#pragma once
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Configurations/GamesSectionWidget.hpp"
#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Shell/Services.hpp"
#include "Translations/TranslationTable.hpp"

#include "Optmizer/Whitelist/WhitelistJson.hpp"

namespace quorvane::gui {

// The settings page: the whitelist editor, the games section, the low-battery alerts and
// the language selector. A confirmed language change gives up the instance's claim
// (the services' releaseInstance), then restarts the program; `gamesChanged` runs after
// the games section changed the games list; an alert list that was saved goes to the
// services' battery watch.
QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent, const Services& services,
                                 std::function<void()> gamesChanged = {});

// Where the page gets the names it may offer, what confirming a restart runs, and who
// hears of a saved alert list.
struct ConfigurationsSources {
    std::function<std::vector<std::string>()> candidates;
    std::function<void()> restart;
    std::function<void()> gamesChanged = {};
    std::function<void(std::vector<int>)> alertsSaved = {};
    // The file watched for changes another program makes: the whitelist file.
    std::string watchedFile = kWhitelistPath;
    // The "Start at sign-in" switch; without one the page shows none.
    SignInSwitch* signIn = nullptr;
    // The batteries' averaged time left, for the games dialog's estimates.
    AveragedHoursLeft averagedHoursLeft = {};
};

// The same page with its candidate list and restart given by the caller.
QWidget* buildConfigurationsPage(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 const ConfigurationsSources& sources);

}  // namespace quorvane::gui
