/*
 * Turns a battery use report into translated text and keeps no state of its own. useLines either
 * says in the heading why there is no split, or lists the leading programs, the rest of the drain
 * and the idle floor. For closing programs, estimateSaving adds up the report's watts per name,
 * estimateText words the sum, and estimateComparison sets a measured saving against an estimate.
 * Estimated watts pass through wattRange, so they appear as whole-watt ranges.
 */
#include "BatteryUse/BatteryUseTexts.hpp"

#include <algorithm>
#include <cmath>

#include "Common/NumberText.hpp"
#include "Platform/ImageNameMatch.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {
namespace {

std::string filled(const TranslationTable& t, const char* key, std::vector<std::string> arguments) {
    return noticeText(Notice{{NoticePart{key, "", std::move(arguments)}}}, t);
}

// None shares the gathering text because useLines also comes here when the gap is None but the
// drain is absent.
const char* gapKey(SplitGap gap) {
    switch (gap) {
        case SplitGap::Charging: return "battery use charging";
        case SplitGap::NoRate: return "battery use no rate";
        case SplitGap::NoBattery: return "battery use no battery";
        case SplitGap::Unreadable: return "battery use unreadable";
        case SplitGap::Gathering:
        case SplitGap::None: break;
    }
    return "battery use gathering";
}

// A share of 0.424 gives "42 %"; 0.004, zero and a non-finite share give "<1 %", which is also
// what an idle program holding the GPU shows.
std::string percentText(double share) {
    const double percent = std::isfinite(share) ? std::clamp(share * 100, 0.0, 100.0) : 0.0;
    return percent < 1 ? "<1 %" : fixedDecimals(std::round(percent), 0) + " %";
}

std::string gpuHolders(const UseReport& report) {
    std::string names;
    for (const auto& program : report.split.programs) {
        if (!program.keepsDiscreteGpuAwake) continue;
        names += (names.empty() ? "" : ", ") + program.name;
    }
    return names;
}

}  // namespace

// At 1 W both ends round to 1 and a single figure is shown; 5 W gives 4 and 6; 0.3 W has an upper
// end of 0 and gets the small text.
std::string wattRangeText(double watts, const TranslationTable& t, bool sayAbout) {
    const WattRange range = wattRange(watts);
    if (range.underOne) return t.text("battery use watts small");
    if (range.low == range.high)
        return filled(t, sayAbout ? "battery use watts about" : "battery use watts one", {std::to_string(range.low)});
    return filled(t, "battery use watts", {std::to_string(range.low), std::to_string(range.high)});
}

UseLines useLines(const UseReport& report, const TranslationTable& t, std::size_t topPrograms) {
    UseLines lines;
    if (report.gap != SplitGap::None || !report.drainWatts) {
        lines.heading = t.text(gapKey(report.gap));
        if (report.gap == SplitGap::Unreadable) lines.heading += ": " + report.failure;
        return lines;
    }
    // Rounds to the nearest minute, but to no less than one: 89 s gives 1, 90 s gives 2 and 20 s
    // gives 1.
    const std::string minutes = std::to_string(std::max<std::int64_t>(1, (report.seconds + 30) / 60));
    lines.heading = filled(t, "battery use heading", {minutes, fixedDecimals(*report.drainWatts, 1)});
    std::size_t shown = 0;
    for (const auto& program : report.split.programs) {
        if (shown == topPrograms) break;
        // Idle GPU holders stay in, but their zero share sorts them last, so the row limit can
        // still drop them; gpuHolders names them regardless.
        if (program.share <= 0 && !program.keepsDiscreteGpuAwake) continue;
        lines.rows.push_back({program.name, percentText(program.share),
                              program.watts ? wattRangeText(*program.watts, t) : std::string(),
                              program.keepsDiscreteGpuAwake});
        ++shown;
    }
    if (report.split.systemAndScreenWatts)
        lines.rows.push_back({t.text("battery use rest"), "", wattRangeText(*report.split.systemAndScreenWatts, t)});
    if (!report.idleWatts) lines.note = t.text("battery use no idle");
    else lines.note = filled(t, "battery use idle", {fixedDecimals(*report.idleWatts, 1)});
    if (const auto holders = gpuHolders(report); !holders.empty())
        lines.gpu = filled(t, "battery use gpu awake", {holders});
    return lines;
}

SavingEstimate estimateSaving(const UseReport& report, const std::vector<std::string>& names) {
    SavingEstimate estimate;
    const bool withWatts = report.gap == SplitGap::None && report.split.systemAndScreenWatts.has_value();
    for (const auto& name : names) {
        // Two names that sameImageName takes as equal would each collect the same processes and
        // count them twice in the total, so the first stands for both.
        const bool listed = std::any_of(estimate.programs.begin(), estimate.programs.end(),
                                        [&name](const auto& program) { return sameImageName(program.name, name); });
        if (listed) continue;
        SavingEstimate::Program program{name, std::nullopt, false};
        // With a split at hand, a name the report doesn't list saves 0 W; without one its watts
        // stay unknown. splitDrain sets a program's watts only together with systemAndScreenWatts,
        // which is why the addition below can read program.watts unchecked.
        if (withWatts) program.watts = 0.0;
        for (const auto& use : report.split.programs) {
            if (!sameImageName(use.name, name)) continue;
            if (use.watts) program.watts = *program.watts + *use.watts;
            program.keepsDiscreteGpuAwake = program.keepsDiscreteGpuAwake || use.keepsDiscreteGpuAwake;
        }
        if (program.watts) estimate.totalWatts = estimate.totalWatts.value_or(0) + *program.watts;
        estimate.programs.push_back(std::move(program));
    }
    return estimate;
}

std::string estimateText(const SavingEstimate& estimate, const TranslationTable& t) {
    constexpr std::size_t kListed = 12;  // a longer list would outgrow the screen
    std::string text;
    for (const auto& program : estimate.programs) {
        // The loop variable must stay a reference, as its distance from the vector's start is its
        // index. With 15 programs, 12 are listed and "… +3" follows; the total still covers all
        // 15.
        if (&program - estimate.programs.data() == kListed) {
            text += "… +" + std::to_string(estimate.programs.size() - kListed) + "\n";
            break;
        }
        std::string line = program.name;
        if (program.watts) line += "   " + wattRangeText(*program.watts, t);
        if (program.keepsDiscreteGpuAwake) line += "   " + t.text("battery use gpu mark");
        text += line + "\n";
    }
    if (!estimate.totalWatts) text += t.text("dialog process unestimated");
    else if (wattRange(*estimate.totalWatts).underOne) text += t.text("dialog process estimate small");
    else text += filled(t, "dialog process estimate", {wattRangeText(*estimate.totalWatts, t, false)});
    return text;
}

// An estimate of 5 W has the range 4 to 6, so a saving over 6.5 W is above it, one under 3.5 W is
// below it, and 3.5 and 6.5 themselves are within.
std::string estimateComparison(double estimateWatts, double savedWatts, const TranslationTable& t) {
    const WattRange range = wattRange(estimateWatts);
    const std::string estimated = wattRangeText(estimateWatts, t);
    // Half a watt either side: the range's ends are rounded to whole watts.
    if (savedWatts > range.high + 0.5) return filled(t, "notice optimize estimate above", {estimated});
    if (savedWatts < range.low - 0.5) return filled(t, "notice optimize estimate below", {estimated});
    return filled(t, "notice optimize estimate within", {estimated});
}

}  // namespace quorvane
