#pragma once
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Configurations/GamesSectionWidget.hpp"
#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

#include "Optmizer/Whitelist/WhitelistJson.hpp"

namespace quorvane::gui {

// The settings page: the whitelist editor, the games section, the low-battery alerts and
// the language selector. A confirmed language change runs `beforeRestart`, then restarts
// the program; `gamesChanged` runs after the games section changed the games list; an
// alert list that was saved goes to `alertsSaved`.
QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 std::function<void()> beforeRestart = {}, std::function<void()> gamesChanged = {},
                                 std::function<void(std::vector<int>)> alertsSaved = {},
                                 AveragedHoursLeft averagedHoursLeft = {});

// Where the page gets the names it may offer, what confirming a restart runs, and who
// hears of a saved alert list.
struct ConfigurationsSources {
    std::function<std::vector<std::string>()> candidates;
    std::function<void()> restart;
    std::function<void()> gamesChanged = {};
    std::function<void(std::vector<int>)> alertsSaved = {};
    // The file watched for changes another program makes: the whitelist file.
    std::string watchedFile = kWhitelistPath;
    // The batteries' averaged time left, for the games dialog's estimates.
    AveragedHoursLeft averagedHoursLeft = {};
};

// The same page with its candidate list and restart given by the caller.
QWidget* buildConfigurationsPage(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 const ConfigurationsSources& sources);

}  // namespace quorvane::gui
