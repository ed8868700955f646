/*
 * Builds the game sessions view over a fake platform and reads back the text of its rows. The
 * sessions come from a record file written into the fake, the remaining energy from a fake
 * battery, and the averaged hours from a callback, so each row's text can be worked out by hand.
 * Rows are compared in order, newest first.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

#include "GameSessions/GameSessionsView.hpp"
#include "GameSessions/SessionRecord.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane::gui {
namespace {

using testing::FakePlatform;

const TranslationTable kTexts({{"game charge usual", "usual %1 W · about %2 on this charge"},
                               {"game charge averaged", "about %1 on this charge (averaged)"}});

// Each row's game and its time left, newest first.
std::vector<std::pair<QString, QString>> rowsOf(QWidget* view) {
    // Labels are found by object name and paired by their position. Should one kind be missing
    // from a row, the shorter list bounds the loop and the comparison fails on the row count.
    const auto games = view->findChildren<QLabel*>("gameSessionGame");
    const auto charges = view->findChildren<QLabel*>("gameSessionCharge");
    std::vector<std::pair<QString, QString>> rows;
    for (qsizetype at = 0; at < std::min(games.size(), charges.size()); ++at)
        rows.emplace_back(games[at]->text(), charges[at]->text());
    return rows;
}

TEST(GameSessionsView, EachRowTellsItsGamesTimeLeftOnThisCharge) {
    FakePlatform fp;
    fp.files.files[kGameSessionsPath] = std::string(kGameSessionsHeader) +
                                        "1000\t4600\ta.exe\t80.00\t50.00\t25.00\t25.00\t3600\n"
                                        "5000\t8600\tplugged.exe\t80.00\t80.00\t0.00\t0.00\t0\n"
                                        "9000\t9600\tonce.exe\t80.00\t70.00\t5.00\t30.00\t600\n"
                                        "9700\t13300\ta.exe\t80.00\t50.00\t25.00\t25.00\t3600\n";
    BatteryReading battery;
    battery.State = BatteryState::Discharging;
    battery.Current = 50000;
    battery.Full = 60000;
    battery.Voltage = 12;
    fp.battery.set(BatteryList{{battery}, {}});
    // 50000 mWh at the 25 W of both a.exe sessions is 2 h. once.exe has a single session, so the
    // callback's 0.5 h stands in, and plugged.exe, with no second on battery, shows no text.
    const std::unique_ptr<QWidget> view(makeGameSessionsView(kTexts, fp.ports(), nullptr, [] { return 0.5; }));
    const std::vector<std::pair<QString, QString>> expected{{"a.exe", "usual 25 W · about 2 h 0 min on this charge"},
                                                            {"once.exe", "about 0 h 30 min on this charge (averaged)"},
                                                            {"plugged.exe", ""},
                                                            {"a.exe", "usual 25 W · about 2 h 0 min on this charge"}};
    EXPECT_EQ(rowsOf(view.get()), expected);
}

}  // namespace
}  // namespace quorvane::gui
