/*
 * These tests build small power supply folders, let the Linux reader list them and compare whole
 * readings. The reader takes a supply's properties from its `uevent` listing or from single files,
 * turns micro-units into thousandths and volts, and derives the state from the status, the
 * capacity level and any online charger. Some cases follow a reading on into the panel texts, the
 * information lines and the overlay record, so a change in the reader can show up there. The
 * helpers at the top give two standard batteries, one counting energy and one counting charge, and
 * most cases change one or two of their attributes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "BatteryInfo/BatteryInfoTexts.hpp"
#include "Contents/BatteryMainContent/BatteryPanelTexts.hpp"
#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"
#include "Platform/Linux/BatteryReader.hpp"
#include "support/FakeSysfs.hpp"

namespace quorvane {
namespace {

using Attributes = testing::SupplyAttributes;
using testing::FakeSysfs;

// sysfs gives energy in µWh, power in µW and voltage in µV. The reader answers in mWh, mW and V,
// so 30000000 here becomes 30000 in kEnergyReading.
Attributes energyBattery(const std::string& status = "Discharging") {
    return {{"type", "Battery"},
            {"status", status},
            {"energy_now", "30000000"},
            {"energy_full", "50000000"},
            {"energy_full_design", "60000000"},
            {"power_now", "10000000"},
            {"voltage_now", "12000000"},
            {"capacity_level", "Normal"},
            {"present", "1"}};
}

// This battery counts µAh and µA, so the reader has to multiply by a voltage to get energy and
// power. The present and the design voltage differ, 12 V and 11 V, which shows which of them is
// used.
Attributes chargeBattery(const std::string& status = "Discharging") {
    return {{"type", "Battery"},
            {"status", status},
            {"charge_now", "2000000"},
            {"charge_full", "4000000"},
            {"charge_full_design", "5000000"},
            {"current_now", "1000000"},
            {"voltage_now", "12000000"},
            {"voltage_min_design", "11000000"}};
}

// The attributes are taken by value, so the caller's set stays as it was and calls can be nested.
Attributes with(Attributes a, const std::string& key, const std::string& value) {
    a[key] = value;
    return a;
}
Attributes without(Attributes a, const std::string& key) {
    a.erase(key);
    return a;
}

// The fields are state, current, full and design energy, rate, voltage, design voltage and the
// discharging flag.
const BatteryReading kEnergyReading{BatteryState::Discharging, 30000, 50000, 60000, 10000, 12, 12, true};
// The present voltage of 12 V gives all four figures: 2000 mAh make 24000 mWh, 4000 make 48000,
// 5000 make 60000, and 1000 mA make 12000 mW. The design voltage is also expected as 12, although
// the attribute says 11 V.
const BatteryReading kChargeReading{BatteryState::Discharging, 24000, 48000, 60000, 12000, 12, 12, true};

// The discharging flag is cleared unless it is asked for, since the standard readings have it set.
// An Empty battery that is running down needs it passed as true.
BatteryReading withState(BatteryReading r, BatteryState s, bool discharging = false) {
    r.State = s;
    r.Discharging = discharging;
    return r;
}
// An online charger sets this flag on the battery's reading, whatever its state.
BatteryReading online(BatteryReading r) {
    r.PowerOnline = true;
    return r;
}

struct Case {
    const char* name;
    std::vector<std::pair<std::string, Attributes>> supplies;
    std::vector<BatteryReading> expected;
    Error error;
};

// Each field is checked on its own, so one run shows all that differ. Identity and Detail are not
// compared here; the tests that care about them check them directly.
void expectSame(const BatteryReading& actual, const BatteryReading& expected, const char* name) {
    EXPECT_EQ(actual.State, expected.State) << name;
    EXPECT_DOUBLE_EQ(actual.Current, expected.Current) << name;
    EXPECT_DOUBLE_EQ(actual.Full, expected.Full) << name;
    EXPECT_DOUBLE_EQ(actual.Design, expected.Design) << name;
    EXPECT_DOUBLE_EQ(actual.ChargeRate, expected.ChargeRate) << name;
    EXPECT_DOUBLE_EQ(actual.Voltage, expected.Voltage) << name;
    EXPECT_DOUBLE_EQ(actual.DesignVoltage, expected.DesignVoltage) << name;
    EXPECT_EQ(actual.Discharging, expected.Discharging) << name;
    EXPECT_EQ(actual.RateReported, expected.RateReported) << name;
    EXPECT_EQ(actual.PowerOnline, expected.PowerOnline) << name;
}

TEST(LinuxBatteryReader, ReadsFakeSysfsTrees) {
    const Attributes ac{{"type", "Mains"}, {"online", "1"}};
    const Attributes acOffline{{"type", "Mains"}, {"online", "0"}};
    // The scope `Device` marks a battery that powers a peripheral and not the computer.
    const Attributes mouse = with(with(energyBattery(), "scope", "Device"), "model_name", "Wireless Mouse");
    BatteryReading secondCharge = kChargeReading;
    // The status Charging or Discharging wins over an online charger. Without either, an online
    // charger or "Not charging" gives Full, and with no hint at all the state is Undefined. A
    // critical level gives Empty unless the battery is charging. Rates lose their sign. The most
    // negative 64-bit value has no positive counterpart in that type, so its size has to be taken
    // as a floating-point number.
    const Case cases[] = {
        {"energy battery", {{"BAT0", energyBattery()}}, {kEnergyReading}, std::nullopt},
        {"charge battery", {{"BAT0", chargeBattery()}}, {kChargeReading}, std::nullopt},
        {"charge battery without design voltage",
         {{"BAT0", without(chargeBattery(), "voltage_min_design")}},
         {BatteryReading{BatteryState::Discharging, 24000, 48000, 60000, 12000, 12, 12, true}},
         std::nullopt},
        {"two batteries in name order",
         {{"CMB1", chargeBattery()}, {"BAT0", energyBattery()}},
         {kEnergyReading, secondCharge},
         std::nullopt},
        {"found by type, not by name",
         {{"battery", energyBattery()}, {"AC", acOffline}},
         {kEnergyReading},
         std::nullopt},
        {"mouse left out", {{"BAT0", energyBattery()}, {"hidpp_battery_0", mouse}}, {kEnergyReading}, std::nullopt},
        {"absent pack left out",
         {{"BAT0", energyBattery()}, {"BAT1", with(energyBattery(), "present", "0")}},
         {kEnergyReading},
         std::nullopt},
        {"AC online gives Full",
         {{"AC", ac}, {"BAT0", energyBattery("Unknown")}},
         {online(withState(kEnergyReading, BatteryState::Full))},
         std::nullopt},
        {"discharging with AC online: the charger does not keep up",
         {{"AC", ac}, {"BAT0", energyBattery()}},
         {online(kEnergyReading)},
         std::nullopt},
        {"Not charging gives Full",
         {{"BAT0", energyBattery("Not charging")}},
         {withState(kEnergyReading, BatteryState::Full)},
         std::nullopt},
        {"status Full",
         {{"BAT0", energyBattery("Full")}},
         {withState(kEnergyReading, BatteryState::Full)},
         std::nullopt},
        {"no flag gives Undefined",
         {{"AC", acOffline}, {"BAT0", energyBattery("Unknown")}},
         {withState(kEnergyReading, BatteryState::Undefined)},
         std::nullopt},
        {"charging wins over external power",
         {{"AC", ac}, {"BAT0", energyBattery("Charging")}},
         {online(withState(kEnergyReading, BatteryState::Charging))},
         std::nullopt},
        {"critical and discharging gives Empty",
         {{"BAT0", with(energyBattery(), "capacity_level", "Critical")}},
         {withState(kEnergyReading, BatteryState::Empty, true)},
         std::nullopt},
        {"critical on external power is Empty without the discharging flag",
         {{"AC", ac}, {"BAT0", with(energyBattery("Not charging"), "capacity_level", "Critical")}},
         {online(withState(kEnergyReading, BatteryState::Empty))},
         std::nullopt},
        {"critical while charging stays Charging",
         {{"BAT0", with(energyBattery("Charging"), "capacity_level", "Critical")}},
         {withState(kEnergyReading, BatteryState::Charging)},
         std::nullopt},
        {"negative current_now",
         {{"BAT0", with(chargeBattery(), "current_now", "-1000000")}},
         {kChargeReading},
         std::nullopt},
        {"negative power_now",
         {{"BAT0", with(energyBattery(), "power_now", "-10000000")}},
         {kEnergyReading},
         std::nullopt},
        {"most negative rate",
         {{"BAT0", with(energyBattery(), "power_now", "-9223372036854775808")}},
         {BatteryReading{BatteryState::Discharging, 30000, 50000, 60000, 9223372036854775.808, 12, 12, true}},
         std::nullopt},
        {"empty folder", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new tree for each case keeps the supplies of one from showing up in the next.
        FakeSysfs sysfs;
        for (const auto& [name, attributes] : c.supplies) sysfs.supply(name, attributes);
        const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
        EXPECT_EQ(list.error, c.error) << c.name;
        // The test stops here on a different count, because the loop below indexes both lists.
        ASSERT_EQ(list.readings.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            ASSERT_TRUE(list.readings[i].has_value()) << c.name;
            expectSame(*list.readings[i], c.expected[i], c.name);
        }
    }
}

TEST(LinuxBatteryReader, AMissingAttributeIsAFailedFieldWithTheOsText) {
    FakeSysfs sysfs;
    sysfs.supply("BAT0", without(energyBattery(), "energy_full"));
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    // The error names the reading's field first, then the step that failed, the path and the
    // system's text.
    EXPECT_EQ(list.error, "[{Full:open " + sysfs.root() + "/BAT0/energy_full: No such file or directory}]");
    ASSERT_EQ(list.readings.size(), 1u);
    ASSERT_TRUE(list.readings[0].has_value());
    BatteryReading expected = kEnergyReading;
    // A field that failed stays 0, and the others keep their values.
    expected.Full = 0;
    expectSame(*list.readings[0], expected, "missing energy_full");
}

// Shapes of real drivers that leave a value out or export hardware averages instead: the
// battery is still read, shown on the panel and sent to the overlay.
struct ShapeCase {
    const char* name;
    std::vector<std::pair<std::string, Attributes>> supplies;
    BatteryReading expected;
    // The panel texts are charge, time, health, state and the key of the time's caption, in that
    // order.
    PanelTexts panel;
    // The overlay record holds state, charge, time left, present capacity and health. While not
    // discharging, its third text is "Charging" and not a time.
    OverlayRecord overlay;
};

// This differs from a rate of zero that counts as known. A battery that is full or resting on the
// charger may leave its rate out and is read as drawing 0; one that is charging, discharging or
// Undefined has a rate nobody reported.
BatteryReading unreported(BatteryReading r) {
    r.ChargeRate = 0;
    r.RateReported = false;
    return r;
}

TEST(LinuxBatteryReader, ABatteryThatLeavesAValueOutIsStillABattery) {
    const Attributes ac{{"type", "Mains"}, {"online", "1"}};
    const Attributes noRate = without(energyBattery("Full"), "power_now");
    const Attributes chargeNoRate = without(chargeBattery("Full"), "current_now");
    // With no `_now` value present, the reader falls back to the `_avg` one. The average power is
    // negative here and loses its sign like the other rates.
    Attributes averagesOnly{{"type", "Battery"},         {"status", "Discharging"},          {"energy_avg", "30000000"},
                            {"energy_full", "50000000"}, {"energy_full_design", "60000000"}, {"power_avg", "-10000000"},
                            {"voltage_avg", "12000000"}};
    Attributes chargeAveragesOnly{
        {"type", "Battery"},         {"status", "Discharging"},         {"charge_avg", "2000000"},
        {"charge_full", "4000000"},  {"charge_full_design", "5000000"}, {"current_avg", "1000000"},
        {"voltage_avg", "12000000"}, {"voltage_min_design", "11000000"}};
    // RateReported is left as in the standard reading: a full battery with no rate counts as
    // reporting zero.
    BatteryReading zeroRateFull = withState(kEnergyReading, BatteryState::Full);
    zeroRateFull.ChargeRate = 0;
    BatteryReading chargeZeroRateFull = withState(kChargeReading, BatteryState::Full);
    chargeZeroRateFull.ChargeRate = 0;
    // The charge is 30000 of 50000 and the health 50000 of 60000. No time is shown, as a rate of 0
    // gives nothing to divide by.
    const PanelTexts fullPanel{"60.00 %", "N/A", "83.33 %", "Plugged In", "time to full"};
    // This battery counts energy, so its mA/h figure is worked out: 30000 mWh at 12 V are 2500.
    const OverlayRecord fullRecord{"Full", "60.00%", "Charging", "2500.00 mA/h", "83.33%"};
    const ShapeCase cases[] = {
        {"Full, energy family, no rate at all", {{"BAT0", noRate}}, zeroRateFull, fullPanel, fullRecord},
        {"Full, charge family, no rate at all",
         {{"BAT0", without(chargeNoRate, "power_now")}},
         chargeZeroRateFull,
         {"50.00 %", "N/A", "80.00 %", "Plugged In", "time to full"},
         {"Full", "50.00%", "Charging", "2000.00 mA/h", "80.00%"}},
        {"Not charging, no rate at all",
         {{"BAT0", without(energyBattery("Not charging"), "power_now")}},
         zeroRateFull,
         fullPanel,
         fullRecord},
        {"Unknown on the charger, no rate at all",
         {{"AC", ac}, {"BAT0", without(energyBattery("Unknown"), "power_now")}},
         online(zeroRateFull),
         fullPanel,
         fullRecord},
        {"energy family with current but no power",
         {{"BAT0", with(without(energyBattery(), "power_now"), "current_now", "-500000")}},
         [] {
             BatteryReading r = kEnergyReading;
             // At this rate 30000 mWh last 5 hours, the time expected on the panel and in the
             // overlay.
             r.ChargeRate = 6000;  // 0.5 A x 12 V
             return r;
         }(),
         {"60.00 %", "5 h 0 min", "83.33 %", "On Battery", "time left"},
         {"Discharging", "60.00%", "5 h 0 min", "2500.00 mA/h", "83.33%"}},
        // 2 Ah over 0.5 A (6 W at 12 V).
        {"charge family with power but no current",
         {{"BAT0", with(without(chargeBattery(), "current_now"), "power_now", "6000000")}},
         [] {
             BatteryReading r = kChargeReading;
             r.ChargeRate = 6000;
             return r;
         }(),
         {"50.00 %", "4 h 0 min", "80.00 %", "On Battery", "time left"},
         {"Discharging", "50.00%", "4 h 0 min", "2000.00 mA/h", "80.00%"}},
        {"energy family, averages only",
         {{"BAT0", averagesOnly}},
         kEnergyReading,
         {"60.00 %", "3 h 0 min", "83.33 %", "On Battery", "time left"},
         {"Discharging", "60.00%", "3 h 0 min", "2500.00 mA/h", "83.33%"}},
        {"charge family, averages only",
         {{"BAT0", chargeAveragesOnly}},
         kChargeReading,
         {"50.00 %", "2 h 0 min", "80.00 %", "On Battery", "time left"},
         {"Discharging", "50.00%", "2 h 0 min", "2000.00 mA/h", "80.00%"}},
        {"discharging with no rate at all",
         {{"BAT0", without(energyBattery(), "power_now")}},
         unreported(kEnergyReading),
         {"60.00 %", "N/A", "83.33 %", "On Battery", "time left"},
         {"Discharging", "60.00%", "N/A", "2500.00 mA/h", "83.33%"}},
        {"charging with no rate at all",
         {{"BAT0", without(energyBattery("Charging"), "power_now")}},
         unreported(withState(kEnergyReading, BatteryState::Charging)),
         {"60.00 %", "N/A", "83.33 %", "Plugged In", "time to full"},
         {"Charging", "60.00%", "Charging", "2500.00 mA/h", "83.33%"}},
        {"Unknown off the charger, no rate at all",
         {{"AC", with(ac, "online", "0")}, {"BAT0", without(energyBattery("Unknown"), "power_now")}},
         unreported(withState(kEnergyReading, BatteryState::Undefined)),
         {"60.00 %", "N/A", "83.33 %", "Plugged In", "time to full"},
         {"Undefined", "60.00%", "Charging", "2500.00 mA/h", "83.33%"}},
    };
    // Only the two state texts are translated. The caption is compared as its key and needs no
    // entry.
    const TranslationTable texts({{"charging", "Plugged In"}, {"discharging", "On Battery"}});
    for (const auto& c : cases) {
        // Each shape is read twice, once with its attributes as single files and once through a
        // `uevent` listing. Both ways have to give the same reading and texts.
        for (const bool listed : {false, true}) {
            const std::string name = std::string(c.name) + (listed ? " (uevent)" : " (files)");
            FakeSysfs sysfs;
            for (const auto& [supply, attributes] : c.supplies) {
                // The listed form goes through kernelSupply(), the plain one through supply().
                if (listed) sysfs.kernelSupply(supply, attributes);
                else sysfs.supply(supply, attributes);
            }
            const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
            EXPECT_FALSE(list.error.has_value()) << name << ": " << list.error.value_or("");
            ASSERT_EQ(list.readings.size(), 1u) << name;
            ASSERT_TRUE(list.readings[0].has_value()) << name;
            expectSame(*list.readings[0], c.expected, name.c_str());
            const PanelTexts panel = panelTexts(list.readings, texts);
            EXPECT_EQ(panel.charge, c.panel.charge) << name;
            EXPECT_EQ(panel.time, c.panel.time) << name;
            EXPECT_EQ(panel.health, c.panel.health) << name;
            EXPECT_EQ(panel.state, c.panel.state) << name;
            EXPECT_EQ(panel.timeCaptionKey, c.panel.timeCaptionKey) << name;
            // The overlay gets the whole list, error included, while the panel gets the readings
            // alone.
            EXPECT_EQ(laptopRecord(list), c.overlay) << name;
        }
    }
}

// A battery that counts charge is shown in its own units: the mA/h lines are its charge
// counters and the time left is its charge over its current, whatever design voltage it
// reports beside the present one.
TEST(LinuxBatteryReader, ChargeCountersAreShownAsTheBatteryCountsThem) {
    struct ChargeCase {
        const char* name;
        const char* voltageNow;
        const char* voltageMinDesign;  // nullptr: the driver has none
    };
    // The voltages move around one another while the charge counters stay fixed, so any design
    // voltage that slipped into the sums would change a figure in at least one case.
    const ChargeCase cases[] = {
        {"present voltage above the design voltage", "11500000", "11100000"},
        {"present voltage below the design voltage", "10800000", "11100000"},
        {"no design voltage", "11500000", nullptr},
        {"design voltage equal to the present one", "11100000", "11100000"},
    };
    const TranslationTable texts({{"capacityNowAmp", "Now"},
                                  {"capacityTotalAmp", "Full"},
                                  {"capacityDesignAmp", "Design"},
                                  {"life spam", "Health"},
                                  {"time left", "Time left"}});
    for (const auto& c : cases) {
        // A charge of 3000 mAh at 1500 mA lasts 2 hours, and 4000 of 5000 mAh is a health of 80 %.
        // The voltage cancels out of both.
        Attributes battery{{"type", "Battery"},          {"status", "Discharging"},         {"charge_now", "3000000"},
                           {"charge_full", "4000000"},   {"charge_full_design", "5000000"}, {"current_now", "1500000"},
                           {"voltage_now", c.voltageNow}};
        // The attribute is left out altogether, not set to an empty text, as with a driver that
        // lacks it.
        if (c.voltageMinDesign != nullptr) battery["voltage_min_design"] = c.voltageMinDesign;
        FakeSysfs sysfs;
        sysfs.supply("BAT0", battery);
        const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
        ASSERT_FALSE(list.error.has_value()) << c.name << ": " << *list.error;
        ASSERT_EQ(list.readings.size(), 1u) << c.name;
        // The lines are picked by position: 2 is the time left, 3 the health, and 7 to 9 are the
        // present, full and design capacity. A line added before them moves these numbers.
        const InfoLines lines = infoLines(list.readings, texts);
        EXPECT_EQ(lines[2], "Time left: 2 h 0 min") << c.name;
        EXPECT_EQ(lines[3], "Health: 80.00%") << c.name;
        EXPECT_EQ(lines[7], "Now: 3000.00 (mA/h)") << c.name;
        EXPECT_EQ(lines[8], "Full: 4000.00 (mA/h)") << c.name;
        EXPECT_EQ(lines[9], "Design: 5000.00 (mA/h)") << c.name;
        EXPECT_EQ(panelTexts(list.readings, texts).time, "2 h 0 min") << c.name;
        const OverlayRecord overlay = laptopRecord(list);
        EXPECT_EQ(overlay[2], "2 h 0 min") << c.name;
        EXPECT_EQ(overlay[3], "3000.00 mA/h") << c.name;
        // The energies are the charge at the present voltage, so the rate and the
        // energy that history, the average and the sessions use agree with the figures.
        const double volts = std::stod(c.voltageNow) / 1e6;
        // At 11.5 V, 3000 mAh make 34500 mWh and 1500 mA make 17250 mW. The small tolerance allows
        // for rounding in the products.
        EXPECT_NEAR(list.readings[0]->Current, 3000 * volts, 1e-6) << c.name;
        EXPECT_NEAR(list.readings[0]->ChargeRate, 1500 * volts, 1e-6) << c.name;
    }
}

// A value the battery has but garbles is still a failed field, not a missing one.
TEST(LinuxBatteryReader, AGarbledRateIsAFailedFieldEvenWithAnAverageBeside) {
    FakeSysfs sysfs;
    // The average is valid and would give a good rate. It must not be used, because the fallback
    // is for a value that is absent, not for one that cannot be parsed.
    sysfs.supply("BAT0", with(with(energyBattery(), "power_now", "12ab"), "power_avg", "10000000"));
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    EXPECT_EQ(list.error, "[{ChargeRate:parse " + sysfs.root() + "/BAT0/power_now: invalid number \"12ab\"}]");
}

TEST(LinuxBatteryReader, AMissingVoltageFailsBothVoltagesAndTheChargeFigures) {
    FakeSysfs sysfs;
    // Both voltages have to go, or the design voltage would still be there to read.
    sysfs.supply("BAT0", without(without(chargeBattery(), "voltage_now"), "voltage_min_design"));
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    const std::string cause = "open " + sysfs.root() + "/BAT0/voltage_now: No such file or directory";
    // One cause appears under six names: without a voltage, charge cannot become energy or power.
    // The path is that of `voltage_now`, although the design voltage is missing too.
    EXPECT_EQ(list.error, "[{Current:" + cause + " Full:" + cause + " Design:" + cause + " ChargeRate:" + cause +
                              " Voltage:" + cause + " DesignVoltage:" + cause + "}]");
    ASSERT_EQ(list.readings.size(), 1u);
    // The state does not depend on a voltage, so it is still read.
    EXPECT_EQ(list.readings[0]->State, BatteryState::Discharging);
}

TEST(LinuxBatteryReader, AnUnreadableStateAndAGarbledNumberAreFailedFields) {
    FakeSysfs sysfs;
    // Two failures of different kinds, a missing file and a bad number, have to appear together in
    // one error.
    sysfs.supply("BAT0", with(without(energyBattery(), "status"), "energy_full", "12ab"));
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    // Failed fields are listed in the order of the reading's fields, with a space between them.
    EXPECT_EQ(list.error, "[{State:open " + sysfs.root() + "/BAT0/status: No such file or directory Full:parse " +
                              sysfs.root() + "/BAT0/energy_full: invalid number \"12ab\"}]");
    ASSERT_EQ(list.readings.size(), 1u);
    // A failed state reads as Unknown. That differs from Undefined, which stands for a status that
    // was read but gave no hint.
    EXPECT_EQ(list.readings[0]->State, BatteryState::Unknown);
    EXPECT_EQ(list.readings[0]->Full, 0);
    EXPECT_EQ(list.readings[0]->Current, 30000);
}

TEST(LinuxBatteryReader, ABatteryWithNothingReadableFailsOutright) {
    FakeSysfs sysfs;
    sysfs.supply("BAT0", {{"type", "Battery"}});
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    // With not one field read, the battery is left out of the list altogether, and the error
    // describes the whole battery instead of its fields.
    EXPECT_TRUE(list.readings.empty());
    EXPECT_EQ(list.error, "Could not retrieve battery info: `All fields had not nil errors`");
}

// Real sysfs lists every property in `uevent`; attributes it lacks come from their files.
TEST(LinuxBatteryReader, ReadsTheUeventListingFirst) {
    FakeSysfs sysfs;
    // The last line has no line end, so the final property must be found without one. The negative
    // power again comes out as its size.
    sysfs.supply("BAT0", {{"uevent",
                           "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\n"
                           "POWER_SUPPLY_PRESENT=1\nPOWER_SUPPLY_VOLTAGE_NOW=12000000\n"
                           "POWER_SUPPLY_POWER_NOW=-10000000\nPOWER_SUPPLY_ENERGY_FULL_DESIGN=60000000\n"
                           "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_ENERGY_NOW=30000000"},
                          // Disagrees with the listing, which wins.
                          {"status", "Charging"},
                          {"type", "Battery"}});
    // This supply has no `type` file, so its scope and type can be learnt from the listing alone.
    sysfs.supply("hid-mouse", {{"uevent", "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_SCOPE=Device\n"}});
    sysfs.supply("AC", {{"uevent", "POWER_SUPPLY_TYPE=Mains\nPOWER_SUPPLY_ONLINE=1\n"}});
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    // The message after `<<` is evaluated only when the check fails, so the empty error is not
    // dereferenced on success.
    EXPECT_FALSE(list.error.has_value()) << *list.error;
    ASSERT_EQ(list.readings.size(), 1u);
    // The online charger is read from the listing too.
    expectSame(*list.readings[0], online(kEnergyReading), "uevent");

    // A property missing from the listing is read from its file, with the OS text on failure.
    sysfs.supply("BAT1", {{"uevent",
                           "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Full\n"
                           "POWER_SUPPLY_VOLTAGE_NOW=12000000\nPOWER_SUPPLY_ENERGY_NOW=30000000\n"
                           "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_POWER_NOW=10000000\n"},
                          {"energy_full_design", "60000000"}});
    // The folder stays, but nothing in it says what it is any more. Such a supply is passed over
    // without an error.
    std::filesystem::remove(std::filesystem::path(sysfs.root()) / "hid-mouse" / "uevent");
    const BatteryList two = LinuxBatteryReader(sysfs.root()).ListBatteries();
    EXPECT_FALSE(two.error.has_value()) << *two.error;
    ASSERT_EQ(two.readings.size(), 2u);
    expectSame(*two.readings[1], online(withState(kEnergyReading, BatteryState::Full)), "uevent and file");
    // Each is known by its supply's name, whatever its place in the list.
    EXPECT_EQ(two.readings[0]->Identity, "BAT0");
    // The place in the list changes when a supply disappears, so code that follows one battery
    // over time should go by its Identity and not its index.
    EXPECT_EQ(two.readings[1]->Identity, "BAT1");
    // With BAT0 gone, BAT1 moves to the first place and keeps its name.
    std::filesystem::remove_all(std::filesystem::path(sysfs.root()) / "BAT0");
    const BatteryList survivor = LinuxBatteryReader(sysfs.root()).ListBatteries();
    ASSERT_EQ(survivor.readings.size(), 1u);
    EXPECT_EQ(survivor.readings[0]->Identity, "BAT1");
}

// The battery is given as attributes and the result as the detail alone; the standard figures are
// expected in every case.
struct DetailCase {
    const char* name;
    Attributes battery;
    BatteryDetail expected;
};

void expectSameDetail(const BatteryDetail& actual, const BatteryDetail& expected, const char* name) {
    EXPECT_EQ(actual.CycleCount, expected.CycleCount) << name;
    EXPECT_EQ(actual.Manufacturer, expected.Manufacturer) << name;
    EXPECT_EQ(actual.Model, expected.Model) << name;
    EXPECT_EQ(actual.Chemistry, expected.Chemistry) << name;
    EXPECT_EQ(actual.ChargeLimitPercent, expected.ChargeLimitPercent) << name;
}

// The uevent of energyBattery() plus `extra` lines.
std::string energyUevent(const std::string& extra) {
    // Each listed property ends with a line end, so `extra` starts on a line of its own. The lines
    // in `extra` should end the same way.
    return "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_PRESENT=1\n"
           "POWER_SUPPLY_VOLTAGE_NOW=12000000\nPOWER_SUPPLY_POWER_NOW=10000000\n"
           "POWER_SUPPLY_ENERGY_FULL_DESIGN=60000000\nPOWER_SUPPLY_ENERGY_FULL=50000000\n"
           "POWER_SUPPLY_ENERGY_NOW=30000000\n" +
           extra;
}

// Cycles, make, model, chemistry and charge limit: reported or not, never a failed field.
TEST(LinuxBatteryReader, ReadsWhatABatteryAlsoReports) {
    // The order is cycle count, manufacturer, model, chemistry and charge limit in percent.
    const BatteryDetail full{321, "Sunwoda", "5B10W138", "Li-poly", 80};
    // A missing number is an empty optional and a missing text an empty string. A cycle count or
    // limit of 0, the chemistry "Unknown", the garbled "12ab" and a limit of 101 all read as not
    // reported. The garbled count raises no error here, unlike a garbled rate in the main figures.
    const DetailCase cases[] = {
        {"from uevent, limit from its own file (a platform driver's attribute)",
         {{"uevent", energyUevent("POWER_SUPPLY_CYCLE_COUNT=321\nPOWER_SUPPLY_MANUFACTURER=Sunwoda\n"
                                  "POWER_SUPPLY_MODEL_NAME=5B10W138\nPOWER_SUPPLY_TECHNOLOGY=Li-poly\n")},
          {"charge_control_end_threshold", "80"}},
         full},
        {"limit listed in uevent",
         {{"uevent", energyUevent("POWER_SUPPLY_CHARGE_CONTROL_END_THRESHOLD=60\n")}},
         BatteryDetail{std::nullopt, "", "", "", 60}},
        {"files only",
         with(with(with(with(with(energyBattery(), "cycle_count", "321"), "manufacturer", "Sunwoda"), "model_name",
                        "5B10W138"),
                   "technology", "Li-poly"),
              "charge_control_end_threshold", "80"),
         full},
        {"zeros and Unknown are not reported",
         with(with(with(energyBattery(), "cycle_count", "0"), "technology", "Unknown"), "charge_control_end_threshold",
              "0"),
         BatteryDetail{}},
        {"garbled and out of range are not reported",
         with(with(energyBattery(), "cycle_count", "12ab"), "charge_control_end_threshold", "101"), BatteryDetail{}},
        {"none reported", energyBattery(), BatteryDetail{}},
    };
    for (const auto& c : cases) {
        FakeSysfs sysfs;
        sysfs.supply("BAT0", c.battery);
        const LinuxBatteryReader reader(sysfs.root());
        // This call also fills Detail; ListBatteries() below is made on the same tree and must
        // leave it empty.
        const BatteryList list = reader.ListBatteriesWithDetail();
        EXPECT_FALSE(list.error.has_value()) << c.name << ": " << list.error.value_or("");
        ASSERT_EQ(list.readings.size(), 1u) << c.name;
        expectSame(*list.readings[0], kEnergyReading, c.name);
        expectSameDetail(list.readings[0]->Detail, c.expected, c.name);
        // The loops' read: the same figures without the detail.
        const BatteryList levels = reader.ListBatteries();
        ASSERT_EQ(levels.readings.size(), 1u) << c.name;
        expectSame(*levels.readings[0], kEnergyReading, c.name);
        expectSameDetail(levels.readings[0]->Detail, BatteryDetail{}, c.name);
    }
}

// More entries than one directory read returns and more batteries than the reader keeps
// on its stack: every battery still comes in name order, and the charger that is seen
// last still decides the state of the first.
TEST(LinuxBatteryReader, ReadsAFolderOfManyEntries) {
    FakeSysfs sysfs;
    // The names are 65 to 67 bytes long, about 20,000 bytes together. The type USB makes none of
    // them a battery.
    for (int i = 0; i < 300; ++i)
        sysfs.supply("ucsi-source-psy-USBC000:" + std::string(40, 'x') + std::to_string(i), {{"type", "USB"}});
    // The folders are made from BAT5 down to BAT0, and each gets its own energy, 1000 mWh for BAT0
    // up to 6000 mWh for BAT5, so a wrong order shows in the figures.
    for (int i = 5; i >= 0; --i)
        sysfs.supply("BAT" + std::to_string(i),
                     with(energyBattery("Unknown"), "energy_now", std::to_string(1000000 * (i + 1))));
    // The name sorts after all the batteries. Their status is "Unknown", so without this charger
    // they would read as Undefined.
    sysfs.supply("zz-charger", {{"type", "Mains"}, {"online", "1"}});
    const BatteryList list = LinuxBatteryReader(sysfs.root()).ListBatteries();
    EXPECT_FALSE(list.error.has_value()) << *list.error;
    ASSERT_EQ(list.readings.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list.readings[i]->Current, 1000.0 * static_cast<double>(i + 1)) << i;
        // Full here means that the charger's state reached each battery, whenever the charger
        // turned up in the folder.
        EXPECT_EQ(list.readings[i]->State, BatteryState::Full) << i;
    }
}

TEST(LinuxBatteryReader, AMissingRootMeansNoBattery) {
    // A system without this folder is treated like one with an empty folder: no readings and no
    // error.
    const BatteryList list = LinuxBatteryReader("/nonexistent/quorvane/power_supply").ListBatteries();
    EXPECT_TRUE(list.readings.empty());
    EXPECT_FALSE(list.error.has_value());
}

// Four loops read at once; every call must give the same complete answer.
TEST(LinuxBatteryReader, AnswersFourThreadsAtOnce) {
    FakeSysfs sysfs;
    sysfs.supply("BAT0", energyBattery());
    sysfs.supply("CMB1", chargeBattery());
    // All threads share this one constant reader, so a call must not depend on state that another
    // call changes.
    const LinuxBatteryReader reader(sysfs.root());
    std::atomic<int> wrong{0};
    {
        // The block ends the life of the threads: a jthread joins when it is destroyed, so all
        // have finished before `wrong` is read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 50; ++i) {
                    const BatteryList list = reader.ListBatteries();
                    // The size is checked before the second reading is used. Its energy of 24000
                    // belongs to CMB1, so a swapped order counts as wrong too.
                    if (list.error || list.readings.size() != 2 || list.readings[1]->Current != 24000) ++wrong;
                }
            });
    }
    // Four threads with 50 reads each make 200 answers, and none may differ.
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace quorvane
