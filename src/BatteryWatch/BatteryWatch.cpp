/*
 * Hands each read to the recent readings, the drain watch and the alerts, and gathers what the
 * last two have to tell. The mutex here guards only the drain and alert state; the recent readings
 * lock themselves, so they are fed before it is taken.
 */
#include "BatteryWatch/BatteryWatch.hpp"

#include <algorithm>

#include <cstdio>

namespace quorvane {

Notice chargerDrainNotice(double watts) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f W", watts);
    return Notice{{NoticePart{"notice charger draining", figure}}};
}

WatchNews BatteryWatch::observe(const BatteryList& list, std::int64_t now, std::int64_t steadyNow) {
    recent_.observe(list, now);
    std::lock_guard lock(mutex_);
    WatchNews news;
    if (const auto watts = drain_.observe(list, steadyNow)) news.drain = chargerDrainNotice(*watts);
    news.alert = alerts_.observe(list);
    return news;
}

void BatteryWatch::setAlertPercents(std::vector<int> percents) {
    std::lock_guard lock(mutex_);
    alerts_.setPercents(std::move(percents));
}

std::optional<int> BatteryWatch::highestAlertPercent() const {
    std::lock_guard lock(mutex_);
    // A reference into the list that setAlertPercents replaces, so the lock must last until the
    // maximum is copied out.
    const auto& percents = alerts_.percents();
    if (percents.empty()) return std::nullopt;
    return *std::max_element(percents.begin(), percents.end());
}

bool BatteryWatch::drainingOnCharger() const {
    std::lock_guard lock(mutex_);
    return drain_.confirmed();
}

}  // namespace quorvane
