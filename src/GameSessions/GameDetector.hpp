#pragma once
// Noticing when a listed game starts and when the last of its processes is gone, from
// a poll cheap enough to run every second: each poll lists the processes with their
// start times and reads the name only of a process it has not seen before.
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
    // `sameName` compares an image name with a name of the list.
    GameDetector(const ProcessReader& processes, ImageNameRule sameName);

    // The names to watch for; processes seen before are matched against them anew.
    void setGames(std::vector<std::string> games);
    const std::vector<std::string>& games() const { return games_; }

    // One poll. A session starts when a game process appears and ends when no game
    // process is left; a game that appears during a session joins it. Outside a session
    // the list is not read when the reader knows that no process was made since.
    DetectorChange poll();

    bool inSession() const { return inSession_; }

private:
    struct Seen {
        std::string name;
        // Polls that listed it; a process just forked still bears its parent's name
        // until it runs its own program, so the name is read on the first two.
        int sightings = 0;
        bool game = false;
        // The poll that listed it last.
        std::uint64_t generation = 0;
    };
    bool isGame(const std::string& name) const;
    std::optional<std::string> firstGame() const;

    const ProcessReader& processes_;
    ImageNameRule sameName_;
    std::vector<std::string> games_;
    std::map<ProcessStart, Seen> seen_;
    std::uint64_t generation_ = 0;
    // The next poll looks at the list whatever the reader says: the names matched anew.
    bool gamesChanged_ = false;
    bool inSession_ = false;
    // The game that began the running session.
    std::string sessionGame_;
};

}  // namespace quorvane
