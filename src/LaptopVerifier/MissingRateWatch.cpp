/*
 * Remembers for each battery position whether the last read lacked a rate, and reports only the
 * change to lacking.
 */
#include "LaptopVerifier/MissingRateWatch.hpp"

#include <string>

namespace quorvane {

std::vector<std::size_t> MissingRateWatch::newlyLacking(const BatteryList& list) {
    std::vector<std::size_t> started;
    // New positions start as not lacking. Positions past the end of a shorter list lose their
    // state, so a battery that comes back lacking is told again.
    lacking_.resize(list.readings.size(), false);
    for (std::size_t i = 0; i < list.readings.size(); ++i) {
        const auto& reading = list.readings[i];
        // An empty entry counts as not lacking, which also clears the remembered state.
        const bool lacking = reading && !reading->RateReported;
        if (lacking && !lacking_[i]) started.push_back(i);
        lacking_[i] = lacking;
    }
    return started;
}

void MissingRateWatch::observe(const BatteryList& list, Console& console, const NoticeSink& notices) {
    const std::vector<std::size_t> started = newlyLacking(list);
    for (const std::size_t battery : started)
        console.out("A bateria " + std::to_string(battery) +
                    " não informa a taxa de descarga: os tempos não estão disponíveis\n");
    if (!started.empty() && notices) notices(Notice{{NoticePart{kNoRateNoticeKey, ""}}});
}

}  // namespace quorvane
