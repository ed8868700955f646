#pragma once
// The overlay's own texts, in the language Quorvane shows: from the same language file
// and translation files, read relative to the working directory Quorvane gives it.
#include <QString>

#include <optional>

#include "Platform/FileSystem.hpp"
#include "Shared/OverlayWire.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane::overlay {

struct OverlayLabels {
    QString waiting, noFigures, desktopNote, charge, timeLeft, capacity, health;
    // The record's state names and its time field's "Charging", in the user's words.
    QString onBattery, pluggedIn, critical, desktop, charging;
};

// The state line for the state name a record carries: the panel's own words.
QString stateText(const OverlayLabels& labels, const std::string& stateName);
// The time field: "Charging" in the user's language, a time as sent.
QString timeText(const OverlayLabels& labels, const std::string& timeField);

// The texts the overlay falls back on: English.
OverlayLabels englishLabels();
// The table's texts; a key the table lacks keeps its English text, so the overlay never
// shows a bare figure.
OverlayLabels labelsFrom(const TranslationTable& resourceLanguage);
// Reads the language file and its translation file; English when either cannot be
// read or parsed, with one line on standard error saying why. `files` reads as the main
// program does, so a FIFO or a device in a file's place counts as unreadable.
OverlayLabels loadLabels(const FileSystem& files);

// The charge below which the figures take the warning colour, from the low-battery
// alerts of the settings file (its defaults when the file is missing or broken).
std::optional<int> loadWarningPercent(const FileSystem& files);

}  // namespace quorvane::overlay
