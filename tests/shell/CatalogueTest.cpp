// The shipped translation files: each loads without error and holds every key the
// application looks up, with a non-empty text; the texts that decide a layout are exact.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Translations/TranslationTable.hpp"

namespace quorvane {
namespace {

const char* const kCatalogue[] = {
    "advanced info",
    "start overlay",
    "close overlay",
    "reopen",
    "optimize",
    "configurations",
    "info",
    "dialog confirm",
    "dialog process",
    "dialog proceed",
    "dialog stop",
    "dialog complete",
    "dialog info process",
    "battery info",
    "percentage",
    "time left",
    "life spam",
    "state",
    "charging",
    "discharging",
    "desktop",
    "back",
    "percentageBat",
    "capacityNow",
    "capacityTotal",
    "capacityDesign",
    "capacityNowAmp",
    "capacityTotalAmp",
    "capacityDesignAmp",
    "voltage",
    "charge",
    "define whitelist...",
    "make sure...",
    "select language",
    "helpTitle",
    "overlayTip",
    "attention",
    "whitelistTip",
    "openGame",
    "whitelistConfig",
    "checkApps",
    "enjoyGame",
    "reopenTip",
    "reopenAll",
    "closedProcess",
    "infoTitle",
    "batteryLife",
    "batteryCapacity",
    "quorvaneTip",
    "batteryTips",
    "avoidDischarge",
    "avoidFullCycle",
    "unplugTip",
    "storageTip",
    "storePlace",
    "avoidHeat",
};

std::string readShipped(const std::string& relative) {
    std::ifstream file(std::string(QUORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

TranslationTable loadShipped(const std::string& code) {
    ParsedTranslations parsed = parseTranslationFile(readShipped("src/Translations/" + code + ".json"));
    EXPECT_FALSE(parsed.error.has_value()) << code << ": " << parsed.error.value_or("");
    return parsed.table;
}

class ShippedTranslations : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTranslations, HoldEveryKeyWithAText) {
    TranslationTable table = loadShipped(GetParam());
    EXPECT_EQ(std::size(kCatalogue), 56u);
    for (const char* key : kCatalogue)
        EXPECT_FALSE(table.text(key).empty()) << GetParam() << " lacks \"" << key << "\"";
}

// Keys of the notice line, the Optimize feedback, the time caption, the whitelist
// editor's tools, the data tree's notices and the overlay program's labels.
const char* const kAddedKeys[] = {
    "time to full",
    "dialog closed none",
    "dialog closing",
    "dialog still open",
    "dialog force close",
    "notice reopen elevation",
    "notice optimize power",
    "notice optimize unmeasured",
    "notice overlay start",
    "notice overlay not listed",
    "notice pipe open",
    "notice pipe write",
    "notice battery read",
    "notice reopen started",
    "notice reopen failed",
    "notice whitelist write",
    "notice settings broken",
    "notice settings unreadable",
    "notice language write",
    "notice history write",
    "notice restart prompt",
    "notice data tree kept",
    "notice data tree write",
    "notice data tree read-only",
    "whitelist add",
    "notice game started",
    "notice game started closed",
    "notice game ended",
    "notice game optimize failed",
    "notice game still open",
    "notice games broken",
    "notice games unreadable",
    "games heading",
    "games pick hint",
    "games add",
    "games remove",
    "games optimize",
    "games overlay",
    "games reopen",
    "notice games write",
    "notice settings write",
    "sessions show",
    "sessions hide",
    "sessions game",
    "sessions date",
    "sessions duration",
    "sessions energy",
    "sessions power",
    "sessions used",
    "sessions none",
    "whitelist add hint",
    "whitelist filter hint",
    "whitelist remove",
    "overlay waiting",
    "overlay no figures",
    "overlay desktop",
    "overlay charge",
    "overlay time left",
    "overlay capacity",
    "overlay health",
    "no history desktop",
    "notice reopen nothing",
    "whitelist add empty",
    "whitelist add listed",
    "notice language unknown",
    "overlay critical",
    "overlay charging",
    "average time left",
    "average time to full",
    "average collecting",
    "average no flow",
    "average no battery",
    "power draining",
    "notice charger draining",
    "notice battery low",
    "alerts heading",
    "alerts explain",
    "alerts save",
    "notice alerts saved",
    "notice alerts invalid",
    "notice alerts write",
    "average no energy",
};

TEST_P(ShippedTranslations, HoldEveryAddedKeyWithAText) {
    TranslationTable table = loadShipped(GetParam());
    for (const char* key : kAddedKeys)
        EXPECT_FALSE(table.text(key).empty()) << GetParam() << " lacks \"" << key << "\"";
}

// Keys of the help page's lines on the features beyond optimizing, the Games dialog's
// button, and the notices of the closed-programs record, of missing translations and of
// Optimize's measurement.
const char* const kFeatureKeys[] = {
    "notice log not updated",
    "notice translations missing",
    "notice optimize measuring",
    "games close",
    "optimizeSavedTip",
    "gamesTip",
    "alertsTip",
    "averageTip",
};

TEST_P(ShippedTranslations, HoldEveryFeatureKeyWithAText) {
    TranslationTable table = loadShipped(GetParam());
    for (const char* key : kFeatureKeys)
        EXPECT_FALSE(table.text(key).empty()) << GetParam() << " lacks \"" << key << "\"";
}

// The whitelist has one name in every language: its heading's, "White List:", a fixed
// text the translations do not change.
TEST_P(ShippedTranslations, NameTheWhitelistAsItsHeadingDoes) {
    TranslationTable table = loadShipped(GetParam());
    for (const char* key : {"dialog process", "dialog info process", "whitelistTip", "whitelistConfig",
                            "notice whitelist write", "notice whitelist broken", "whitelist add listed"})
        EXPECT_NE(table.text(key).find("White List"), std::string::npos) << GetParam() << " \"" << key << "\"";
    for (const char* other : {"Lista Branca", "Lista Blanca", "Whitelist", "white list"})
        for (const char* key : kAddedKeys)
            EXPECT_EQ(table.text(key).find(other), std::string::npos) << GetParam() << " \"" << key << "\"";
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslations, ::testing::Values("pt", "en", "es"));

TEST(ShippedTranslations, LayoutTextsAreExact) {
    EXPECT_EQ(loadShipped("en").text("battery info"), "Battery Info");
    EXPECT_EQ(loadShipped("en").text("attention"), "- ATTENTION: ");
    EXPECT_EQ(loadShipped("es").text("attention"), "- ATENCI\xC3\x93N: ");
}

TEST(ShippedLanguageFile, IsEnglishWithoutLineEnd) { EXPECT_EQ(readShipped("src/Translations/language.txt"), "en"); }

}  // namespace
}  // namespace quorvane
