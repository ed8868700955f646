#include "Configurations/SettingsFile.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "JsonFiles/ObjectFile.hpp"
#include "Platform/PowerProfileHolder.hpp"

namespace quorvane {
namespace {

using Members = JsonObject;

void readSwitch(const Members& members, const char* key, bool& into) {
    auto found = members.find(key);
    if (found != members.end() && found->second.is_boolean()) into = found->second.get<bool>();
}

Settings settingsFrom(const Members& members) {
    Settings settings;
    readSwitch(members, kOptimizeWhenAGameStartsKey, settings.optimizeWhenAGameStarts);
    readSwitch(members, kStartOverlayWithAGameKey, settings.startOverlayWithAGame);
    readSwitch(members, kReopenWhenTheGameEndsKey, settings.reopenWhenTheGameEnds);
    readSwitch(members, kKeepRunningInTrayKey, settings.keepRunningInTray);
    if (auto found = members.find(kLowBatteryAlertsKey); found != members.end()) {
        if (auto alerts = alertPercentages(found->second)) settings.lowBatteryAlerts = std::move(*alerts);
    }
    if (auto found = members.find(kGamePowerProfileKey); found != members.end() && found->second.is_string()) {
        const std::string profile = found->second.get<std::string>();
        if (isPowerProfileName(profile)) settings.gamePowerProfile = profile;
    }
    return settings;
}

void writeInto(Members& members, const Settings& settings) {
    members[kOptimizeWhenAGameStartsKey] = settings.optimizeWhenAGameStarts;
    members[kStartOverlayWithAGameKey] = settings.startOverlayWithAGame;
    members[kReopenWhenTheGameEndsKey] = settings.reopenWhenTheGameEnds;
    members[kKeepRunningInTrayKey] = settings.keepRunningInTray;
    // Through the reader's own rule, so the file never holds a list it would refuse.
    auto alerts = alertPercentages(nlohmann::json(settings.lowBatteryAlerts));
    members[kLowBatteryAlertsKey] = alerts ? *alerts : Settings{}.lowBatteryAlerts;
    members[kGamePowerProfileKey] = isPowerProfileName(settings.gamePowerProfile) ? settings.gamePowerProfile : "";
}

std::optional<int> alertPercent(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number) || number != std::floor(number)) return std::nullopt;
    if (number < kLowestAlertPercent || number > kHighestAlertPercent) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace

std::optional<std::vector<int>> alertPercentages(const nlohmann::json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<int> percents;
    for (const auto& item : value) {
        auto percent = alertPercent(item);
        if (!percent) return std::nullopt;
        percents.push_back(*percent);
    }
    std::sort(percents.begin(), percents.end(), std::greater<>());
    percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
    return percents;
}

Settings settingsFromContent(std::string_view content) {
    auto parsed = parseJsonObject(content);
    return parsed ? settingsFrom(*parsed) : Settings{};
}

SettingsRead readSettings(const Platform& platform) {
    ObjectFileContent content = readObjectFile(platform, kSettingsPath);
    if (content.unreadable) {
        platform.console.out("Erro ao ler " + std::string(kSettingsPath) + ": " + *content.unreadable +
                             "; valem as configurações padrão.\n");
        return {Settings{}, failureNotice("notice settings unreadable", *content.unreadable)};
    }
    if (content.broken) {
        platform.console.out("O arquivo " + std::string(kSettingsPath) +
                             " não contém um objeto JSON; valem as configurações padrão.\n");
        return {Settings{}, failureNotice("notice settings broken", "")};
    }
    return {settingsFrom(content.members), std::nullopt};
}

Error updateSettings(const Platform& platform, const std::function<void(Settings&)>& edit) {
    return changeObjectFile(platform, kSettingsPath, [&](Members& members) {
        Settings settings = settingsFrom(members);
        edit(settings);
        writeInto(members, settings);
    });
}

}  // namespace quorvane
