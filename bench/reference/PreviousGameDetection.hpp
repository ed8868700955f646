#pragma once
// The game detection as it was before a poll took only what was new: the whole /proc
// folder listed whenever the last pid given out moved (and on every poll of a session),
// a new pid held back until the listing after it, its start time and owner read then,
// and each process's name read on the first two listings that showed it. Kept as the
// yardstick of GameDetector's poll.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane::reference {

class PreviousGameDetection {
public:
    PreviousGameDetection(std::string root, unsigned ownerUid, std::vector<std::string> games);
    // Whether a game process was seen in this poll.
    bool poll();

private:
    struct KnownStart {
        std::uint64_t inode = 0;
        std::uint64_t startTime = 0;
        bool own = false;
        bool read = false;
        std::uint64_t generation = 0;
    };
    struct Seen {
        std::string name;
        int sightings = 0;
        bool game = false;
        std::uint64_t generation = 0;
    };
    bool mayHaveNewProcesses() const;
    std::vector<std::pair<std::int32_t, std::uint64_t>> listStarts();

    std::string root_;
    unsigned ownerUid_;
    std::vector<std::string> games_;
    std::unordered_map<std::int32_t, KnownStart> starts_;
    std::uint64_t startsGeneration_ = 0;
    std::optional<std::int64_t> lastPidBeforeListing_;
    bool startsPending_ = true;
    std::map<std::pair<std::int32_t, std::uint64_t>, Seen> seen_;
    std::uint64_t generation_ = 0;
    bool inSession_ = false;
};

}  // namespace quorvane::reference
