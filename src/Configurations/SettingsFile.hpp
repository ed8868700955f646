#pragma once
// src/Configurations/settings.json: one JSON object holding the user's switches. Keys
// this program does not know are kept on every rewrite; a value that is not what its key
// takes reads as that key's default.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Platform.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

inline constexpr const char* kSettingsPath = "src/Configurations/settings.json";

inline constexpr const char* kOptimizeWhenAGameStartsKey = "optimizeWhenAGameStarts";
inline constexpr const char* kStartOverlayWithAGameKey = "startOverlayWithAGame";
inline constexpr const char* kReopenWhenTheGameEndsKey = "reopenWhenTheGameEnds";
inline constexpr const char* kLowBatteryAlertsKey = "lowBatteryAlerts";
inline constexpr const char* kGamePowerProfileKey = "gamePowerProfile";
inline constexpr const char* kKeepRunningInTrayKey = "keepRunningInTray";

inline constexpr int kLowestAlertPercent = 1;
inline constexpr int kHighestAlertPercent = 100;

struct Settings {
    bool optimizeWhenAGameStarts = false;
    bool startOverlayWithAGame = false;
    bool reopenWhenTheGameEnds = false;
    // Whole percentages from 1 to 100, highest first, each once; empty means no alert.
    std::vector<int> lowBatteryAlerts{20, 10, 5};
    // The power profile held while a listed game runs on battery: "power-saver",
    // "balanced" or "performance"; empty leaves the system's as it is.
    std::string gamePowerProfile;
    // Closing the window hides it and the program runs on with its tray icon.
    bool keepRunningInTray = false;

    bool operator==(const Settings&) const = default;
};

struct SettingsRead {
    Settings settings;
    // Set when the file exists but cannot be read or holds no JSON object; the defaults
    // are used and the printed line is written already.
    std::optional<Notice> notice;
};

// The settings the file holds. A missing or empty file is the defaults, with nothing
// written and nothing said.
SettingsRead readSettings(const Platform& platform);

// The settings a file's content stands for, for a program that reads the file itself
// (the overlay): the defaults for content that is empty or not a JSON object.
Settings settingsFromContent(std::string_view content);

// Reads the file afresh, hands what it holds to `edit` and writes the result back as the
// whole file: the known keys as `edit` left them, every other key as found. Content that
// is not a JSON object is copied to a new backup file first; a file that exists but
// cannot be read is not replaced (its content would be lost), and gives the error.
Error updateSettings(const Platform& platform, const std::function<void(Settings&)>& edit);

// The alert list a JSON value stands for, or nullopt when it is not a list of whole
// numbers from 1 to 100. The list comes sorted, highest first, without repeats.
std::optional<std::vector<int>> alertPercentages(const nlohmann::json& value);

}  // namespace quorvane
