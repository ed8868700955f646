#pragma once
// The overlay's own texts, in the language Quorvane shows: from the same language file
// and translation files, read relative to the working directory Quorvane gives it.
#include <QString>

#include "Translations/TranslationTable.hpp"

namespace quorvane::overlay {

struct OverlayLabels {
    QString waiting, noFigures, desktopNote, charge, timeLeft, capacity, health;
};

// The texts the overlay falls back on: English.
OverlayLabels englishLabels();
// The table's texts; a key the table lacks keeps its English text, so the overlay never
// shows a bare figure.
OverlayLabels labelsFrom(const TranslationTable& resourceLanguage);
// Reads the language file and its translation file; English when either cannot be
// read or parsed, with one line on standard error saying why.
OverlayLabels loadLabels();

}  // namespace quorvane::overlay
