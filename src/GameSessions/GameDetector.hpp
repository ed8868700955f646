#pragma once
// Noticing when a listed game starts and when the last of its processes is gone, from
// a poll cheap enough to run every second: each poll takes only the processes made
// since the last one, looks again at the names of the recent ones (a launcher or a
// wrapper runs the game in its own process, by exec, often seconds after its start)
// unless the reader reported every change of program since, and asks after the game's
// own processes alone.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ProcessReader.hpp"

namespace quorvane {

// Whether a process's image name names a game of the list (the OS's own rule).
using ImageNameRule = std::function<bool(std::string_view, std::string_view)>;

struct DetectorChange {
    enum class Kind { None, Started, Ended };
    Kind kind = Kind::None;
    // Started: the image name of the game that began the session.
    std::string game;
    // Failed: why the processes could not be listed (nothing changed then).
    Error error;
};

class GameDetector {
public:
    // Polls during which a new process's name is read again (at each poll whose
    // sightings may lack a change of program); a process that runs a game's program by
    // then is taken for the game.
    static constexpr int kWatchedPolls = 30;

    // `sameName` compares an image name with a name of the list.
    GameDetector(const ProcessReader& processes, ImageNameRule sameName);

    // The names to watch for; the next poll looks at the whole table for them.
    void setGames(std::vector<std::string> games);
    const std::vector<std::string>& games() const { return games_; }

    // One poll. A session starts when a game process appears and ends when no game
    // process is left (a zombie has ended); a game that appears during a session joins it.
    DetectorChange poll();

    bool inSession() const { return inSession_; }

private:
    bool isGame(const std::string& name) const;
    Error takeSightings();
    void lookAtWatched();
    void lookAtGames();

    const ProcessReader& processes_;
    ImageNameRule sameName_;
    std::vector<std::string> games_;
    // The running processes of a game, with their names.
    std::map<ProcessStart, std::string> gameProcesses_;
    // Recent processes that may yet run a game, with the polls left to look at them.
    std::map<ProcessStart, int> watched_;
    // The next poll looks at the whole table: the list changed, or nothing was seen yet.
    bool wholeTable_ = true;
    bool inSession_ = false;
    // The game that began the running session.
    std::string sessionGame_;
};

}  // namespace quorvane
