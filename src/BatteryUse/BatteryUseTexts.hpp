#pragma once
// The words of what uses the battery: the view's lines, the confirmation's estimate and
// how the estimate compared with what Optimize saved.
#include <optional>
#include <string>
#include <vector>

#include "BatteryUse/BatteryUse.hpp"
#include "Translations/TranslationTable.hpp"

namespace quorvane {

// "4–6 W", "about 2 W" (or "2 W" where the sentence says "about" itself) or "under 1 W".
std::string wattRangeText(double watts, const TranslationTable& t, bool sayAbout = true);

struct UseRow {
    std::string name;
    std::string share;    // "42 %"
    std::string watts;    // empty without an idle floor
    bool marked = false;  // keeps the discrete GPU awake
};

struct UseLines {
    std::string heading;       // the window and the drain, or why nothing is split
    std::vector<UseRow> rows;  // the top programs, then system and screen
    std::string note;          // why watts are missing, when they are
    std::string gpu;           // the programs that keep the discrete GPU awake, when any
};

UseLines useLines(const UseReport& report, const TranslationTable& t, std::size_t topPrograms);

// What closing `names` should save, by the report: each name's watts (none when the
// report has none for it) and the sum of those known.
struct SavingEstimate {
    struct Program {
        std::string name;
        std::optional<double> watts;
        bool keepsDiscreteGpuAwake = false;
    };
    std::vector<Program> programs;     // each name once, in the given order
    std::optional<double> totalWatts;  // none when the report has no watts at all
};
SavingEstimate estimateSaving(const UseReport& report, const std::vector<std::string>& names);

// The confirmation's lines: one per program with its watts or its mark, then the sum.
std::string estimateText(const SavingEstimate& estimate, const TranslationTable& t);

// How the measured saving (before minus after, W) compared with the estimate.
std::string estimateComparison(double estimateWatts, double savedWatts, const TranslationTable& t);

}  // namespace quorvane
