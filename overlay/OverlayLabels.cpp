/*
 * Settles the overlay's wording and its warning level from the main program's files. loadLabels
 * goes from the language file to the path its code leads to, parses that translation file and
 * hands the table to labelsFrom; a failure on the way ends in the full English set. labelsFrom
 * starts from that same set and overwrites it text by text. stateText and timeText then turn a
 * record's fields into the chosen words.
 */
#include "OverlayLabels.hpp"

#include "BatteryWatch/LowBatteryAlerts.hpp"
#include "Platform/FileSystem.hpp"

#include <cstdio>
#include <optional>
#include <string>

namespace quorvane::overlay {
namespace {

// Leaves the label untouched when the table gives empty text, so the caller must fill in a default
// first.
void pick(QString& label, const TranslationTable& table, const char* key) {
    const std::string& text = table.text(key);
    if (!text.empty()) label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The main program's guarded read: a FIFO or a device in a file's place, or a file past
// the size limit, fails at once instead of hanging or filling memory.
std::optional<std::string> readWhole(const FileSystem& files, const std::string& path) {
    auto content = files.readWhole(path);
    if (!content.ok()) return std::nullopt;
    return std::move(content.value);
}

}  // namespace

OverlayLabels englishLabels() {
    // Filled by position, in the order OverlayLabels declares its members; since they are all
    // QString, a swapped pair would still compile.
    return {QStringLiteral("Quorvane: waiting for battery figures"),
            QStringLiteral("No battery figures"),
            QStringLiteral("No battery: figures appear on a laptop"),
            QStringLiteral("Charge"),
            QStringLiteral("Time left"),
            QStringLiteral("Capacity"),
            QStringLiteral("Health"),
            QStringLiteral("On Battery"),
            QStringLiteral("Plugged In"),
            QStringLiteral("Battery Critical"),
            QStringLiteral("No Battery"),
            QStringLiteral("Charging")};
}

QString stateText(const OverlayLabels& labels, const std::string& stateName) {
    if (stateName == "Discharging") return labels.onBattery;
    if (stateName == "Empty") return labels.critical;
    if (stateName == kDesktopState) return labels.desktop;
    // Other names, an empty one included, read as plugged in, so showRecord checks for an empty
    // state before calling this.
    return labels.pluggedIn;
}

QString timeText(const OverlayLabels& labels, const std::string& timeField) {
    if (timeField == kChargingTimeField) return labels.charging;
    return QString::fromUtf8(timeField.data(), static_cast<qsizetype>(timeField.size()));
}

OverlayLabels labelsFrom(const TranslationTable& table) {
    OverlayLabels labels = englishLabels();
    pick(labels.waiting, table, "overlay waiting");
    pick(labels.noFigures, table, "overlay no figures");
    pick(labels.desktopNote, table, "overlay desktop");
    pick(labels.charge, table, "overlay charge");
    pick(labels.timeLeft, table, "overlay time left");
    pick(labels.capacity, table, "overlay capacity");
    pick(labels.health, table, "overlay health");
    pick(labels.onBattery, table, "discharging");
    // The key "charging" fills the state line's plugged-in text; the time field's word has its own
    // key, "overlay charging".
    pick(labels.pluggedIn, table, "charging");
    pick(labels.critical, table, "overlay critical");
    pick(labels.desktop, table, "desktop");
    pick(labels.charging, table, "overlay charging");
    return labels;
}

std::optional<int> loadWarningPercent(const FileSystem& files) {
    // An unreadable file is passed on as empty text, so warningPercentOf settles that case too.
    return warningPercentOf(readWhole(files, kAlertSettingsPath).value_or(std::string()));
}

OverlayLabels loadLabels(const FileSystem& files) {
    const auto code = readWhole(files, kLanguageFilePath);
    if (!code) {
        std::fprintf(stderr, "Overlay: cannot read %s; labels in English\n", kLanguageFilePath);
        return englishLabels();
    }
    const std::string path = translationFilePath(*code);
    const auto content = readWhole(files, path);
    if (!content) {
        std::fprintf(stderr, "Overlay: cannot read %s; labels in English\n", path.c_str());
        return englishLabels();
    }
    const ParsedTranslations parsed = parseTranslationFile(*content);
    // On a parse error the table goes unused, even for keys it may hold.
    if (parsed.error) {
        std::fprintf(stderr, "Overlay: %s: %s; labels in English\n", path.c_str(), parsed.error->c_str());
        return englishLabels();
    }
    return labelsFrom(parsed.table);
}

}  // namespace quorvane::overlay
