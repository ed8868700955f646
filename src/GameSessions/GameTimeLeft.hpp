#pragma once
// How long the batteries last at a game's own usual draw: the median average power of
// its earlier sessions on battery, over the energy the batteries hold now. A game's draw
// differs from the system's instantaneous one (a menu draws far less than a match), and
// its own earlier sessions know that.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameSessions/SessionRecord.hpp"
#include "Platform/BatteryReader.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

class BatteryWatch;

// Sessions of a game needed before its own draw is trusted; with fewer the averaged time
// left stands in.
inline constexpr std::size_t kLeastUsualSessions = 2;
// No session's average is taken outside these: a game drawing less is at rest, and no
// laptop feeds more from its battery.
inline constexpr double kLeastSessionW = 0.5;
inline constexpr double kMostSessionW = 400;

// Whether a session was spent mostly without a charger. An older line that does not say
// counts when its charge fell, which no session spent on a charger that keeps up shows.
bool mostlyOnBattery(const GameSessionRecord& record);

struct UsualDraw {
    double watts = 0;          // the median; 0 without a session
    std::size_t sessions = 0;  // sessions of the game mostly on battery, with a plausible average
};

// The game's sessions mostly on battery, compared by image name as the games list does.
UsualDraw usualDraw(const std::vector<GameSessionRecord>& records, std::string_view game);
// The same from logs/gameSessions.tsv; none when it is missing or unreadable.
UsualDraw usualDraw(const Platform& platform, std::string_view game);

// Every readable battery's present energy, summed, in Wh; none when no battery tells its
// energy (none readable, or relative units only).
std::optional<double> remainingEnergyWh(const BatteryList& list);

// At least one battery is read and no charger is online.
bool onBattery(const BatteryList& list);

struct GameTimeLeft {
    double hours = 0;
    // 0 when the averaged time left stands in, for too few sessions.
    double usualW = 0;
    bool averaged() const { return usualW <= 0; }
};

// The hours the energy lasts at the game's usual draw, or the averaged hours (when known)
// with fewer than kLeastUsualSessions sessions. Never above a day while more than 5 W are
// drawn; never a figure that is not finite.
std::optional<GameTimeLeft> gameTimeLeft(const UsualDraw& usual, std::optional<double> energyWh,
                                         std::optional<double> averagedHours);

// The batteries' averaged time left in hours, when `watch` has one and it is a time left.
std::optional<double> averagedHoursLeft(const BatteryWatch* watch, const BatteryList& list, std::int64_t now);

// True when `now` differs from `told` by a quarter of `told` or more.
bool changedByAQuarter(double told, double now);

// "about 1 h 0 min of game.exe left at its usual 25 W", for the notice line.
Notice gameTimeLeftNotice(std::string_view game, const GameTimeLeft& left);
// "usual 25 W · about 1 h 0 min on this charge", beside the game in a list.
Notice gameChargeNotice(const GameTimeLeft& left);

}  // namespace quorvane
