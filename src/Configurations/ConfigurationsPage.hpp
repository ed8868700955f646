#pragma once
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Gui/AppWindow.hpp"
#include "Platform/Platform.hpp"
#include "Translations/TranslationTable.hpp"

#include "Optmizer/Whitelist/WhitelistJson.hpp"

namespace quorvane::gui {

// The settings page: the whitelist editor and the language selector. A confirmed
// language change runs `beforeRestart`, then restarts the program.
QWidget* Configurations_function(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 std::function<void()> beforeRestart = {});

// Where the page gets the names it may offer, and what confirming a restart runs.
struct ConfigurationsSources {
    std::function<std::vector<std::string>()> candidates;
    std::function<void()> restart;
    // The file watched for changes another program makes: the whitelist file.
    std::string watchedFile = kWhitelistPath;
};

// The same page with its candidate list and restart given by the caller.
QWidget* buildConfigurationsPage(AppWindow& myWindow, QWidget* previousContent,
                                 const TranslationTable& resourceLanguage, const Platform& platform,
                                 const ConfigurationsSources& sources);

}  // namespace quorvane::gui
