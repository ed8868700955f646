#include "BatteryWatch/BatteryWatch.hpp"

#include <cstdio>

namespace quorvane {

Notice chargerDrainNotice(double watts) {
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f W", watts);
    return Notice{{NoticePart{"notice charger draining", figure}}};
}

std::optional<Notice> BatteryWatch::observe(const BatteryList& list, std::int64_t now) {
    recent_.observe(list, now);
    std::lock_guard lock(mutex_);
    if (const auto watts = drain_.observe(list, now)) return chargerDrainNotice(*watts);
    return std::nullopt;
}

bool BatteryWatch::drainingOnCharger() const {
    std::lock_guard lock(mutex_);
    return drain_.confirmed();
}

}  // namespace quorvane
