// The figures as shown: rounded ranges, the confirmation's estimate, the comparison.
#include <gtest/gtest.h>

#include <cmath>

#include "BatteryUse/BatteryUseTexts.hpp"

namespace quorvane {
namespace {

// The wordings differ from key to key, so an expected text also shows which key was chosen. %1 and
// %2 are the places the figures are put into.
TranslationTable englishLike() {
    return TranslationTable({{"battery use watts", "%1–%2 W"},
                             {"battery use watts about", "about %1 W"},
                             {"battery use watts small", "under 1 W"},
                             {"battery use watts one", "%1 W"},
                             {"dialog process estimate small", "save under 1 W"},
                             {"battery use gpu mark", "(GPU)"},
                             {"dialog process estimate", "save about %1"},
                             {"dialog process unestimated", "not known"},
                             {"notice optimize estimate within", "as estimated (%1)"},
                             {"notice optimize estimate above", "more than %1"},
                             {"notice optimize estimate below", "less than %1"}});
}

TEST(WattRangeText, IsNoMorePreciseThanTheMethod) {
    const auto t = englishLike();
    // The ranges fit a quarter either side, rounded to whole watts: 5.0 spans 3.75 to 6.25 and
    // reads 4–6, 12.34 spans about 9.26 to 15.43 and reads 9–15. At 1.0 both ends round to 1, so
    // one figure with "about" replaces the range. Negative, NaN and infinite watts fall back to
    // the smallest text.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "under 1 W"}, {0.3, "under 1 W"},  {1.0, "about 1 W"},          {2.0, "2–3 W"},          {5.0, "4–6 W"},
        {12.34, "9–15 W"},  {-2.0, "under 1 W"}, {std::nan(""), "under 1 W"}, {INFINITY, "under 1 W"},
    };
    for (const auto& [watts, text] : cases) EXPECT_EQ(wattRangeText(watts, t), text) << watts;
}

// Without watts, the idle floor and the system's part stay unset, as in a report made before a
// floor is known. The programs are taken as given, so their own watts have to match the flag.
UseReport reportOf(std::vector<ProgramUse> programs, bool withWatts) {
    UseReport report;
    report.gap = SplitGap::None;
    report.drainWatts = 20;
    report.seconds = 120;
    if (withWatts) {
        report.idleWatts = 5;
        report.split.systemAndScreenWatts = 6;
    }
    report.split.programs = std::move(programs);
    return report;
}

TEST(SavingEstimate, SumsTheWattsOfTheProgramsToClose) {
    const auto report = reportOf({{"encoder", 0.5, 7.0, std::nullopt, false},
                                  {"browser", 0.3, 4.0, std::nullopt, true},
                                  {"shell", 0.1, 1.0, std::nullopt, false}},
                                 true);
    // The same program asked twice counts once; one that did nothing saves nothing.
    const auto estimate = estimateSaving(report, {"encoder", "browser", "encoder", "idler"});
    ASSERT_EQ(estimate.programs.size(), 3u);
    EXPECT_EQ(estimate.programs[0].watts, 7.0);
    EXPECT_TRUE(estimate.programs[1].keepsDiscreteGpuAwake);
    EXPECT_EQ(estimate.programs[2].name, "idler");
    EXPECT_EQ(estimate.programs[2].watts, 0.0);
    EXPECT_EQ(estimate.totalWatts, 11.0);
    EXPECT_EQ(estimateText(estimate, englishLike()),
              "encoder   5–9 W\nbrowser   3–5 W   (GPU)\nidler   under 1 W\nsave about 8–14 W");
}

TEST(SavingEstimate, WithoutWattsListsTheNamesAndSaysSo) {
    const auto report = reportOf({{"encoder", 0.5, std::nullopt, std::nullopt, false}}, false);
    const auto estimate = estimateSaving(report, {"encoder", "idler"});
    EXPECT_FALSE(estimate.totalWatts.has_value());
    EXPECT_EQ(estimateText(estimate, englishLike()), "encoder\nidler\nnot known");

    // The idle floor is known here, so it is the Charging gap alone that leaves the total unset.
    UseReport charging = reportOf({}, true);
    charging.gap = SplitGap::Charging;
    EXPECT_FALSE(estimateSaving(charging, {"encoder"}).totalWatts.has_value());
}

TEST(SavingEstimate, ALongListIsCut) {
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back("program" + std::to_string(i));
    // Of the fifteen names, 0 to 11 are listed and the other three become "+3". The report knows
    // none of them, so each counts as 0 W and the sum takes its small wording.
    const std::string text = estimateText(estimateSaving(reportOf({}, true), names), englishLike());
    EXPECT_NE(text.find("program11"), std::string::npos);
    EXPECT_EQ(text.find("program12"), std::string::npos);
    EXPECT_NE(text.find("… +3\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("save under 1 W")) << text;
}

// For 1.1 W the range text already reads "about 1 W". Put into "save about %1" as it is, it would
// give "save about about 1 W".
TEST(SavingEstimate, TheSumSaysAboutOnce) {
    const auto report = reportOf({{"encoder", 0.5, 1.1, std::nullopt, false}}, true);
    EXPECT_EQ(estimateText(estimateSaving(report, {"encoder"}), englishLike()), "encoder   about 1 W\nsave about 1 W");
}

TEST(EstimateComparison, TellsWhetherTheSavingFellWithinTheRange) {
    const auto t = englishLike();
    // The estimate comes first and the measured saving second. 5.0 is shown as 4–6 W, and 6.4
    // still counts as within it, so the upper end is not cut off at exactly 6; 7.0 is above and
    // 2.9 below. A negative saving, where the drain grew, is also below.
    EXPECT_EQ(estimateComparison(5.0, 4.2, t), "as estimated (4–6 W)");
    EXPECT_EQ(estimateComparison(5.0, 6.4, t), "as estimated (4–6 W)");
    EXPECT_EQ(estimateComparison(5.0, 7.0, t), "more than 4–6 W");
    EXPECT_EQ(estimateComparison(5.0, 2.9, t), "less than 4–6 W");
    EXPECT_EQ(estimateComparison(5.0, -1.0, t), "less than 4–6 W");
}

}  // namespace
}  // namespace quorvane
