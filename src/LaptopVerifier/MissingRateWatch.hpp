#pragma once
// Tells once when a battery starts to report no rate (its times are then not available),
// not at every read: the panel's loop reads the batteries every second.
#include <cstddef>
#include <vector>

#include "Platform/BatteryReader.hpp"
#include "Platform/Console.hpp"
#include "Translations/Notice.hpp"

namespace quorvane {

inline constexpr const char* kNoRateNoticeKey = "notice no rate";

class MissingRateWatch {
public:
    // The positions of the batteries that report no rate now and did at the last read
    // (or had not been read before).
    std::vector<std::size_t> newlyLacking(const BatteryList& list);

    // newlyLacking, said: one printed line per battery and one notice for the read.
    void observe(const BatteryList& list, Console& console, const NoticeSink& notices);

private:
    std::vector<bool> lacking_;
};

}  // namespace quorvane
