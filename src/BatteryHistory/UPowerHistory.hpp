#pragma once
// The history UPower keeps on Linux, read only: for each device a charge file
// "history-charge-<id>.dat" (%) and a rate file "history-rate-<id>.dat" (W, a magnitude),
// one "<seconds since 1970>\t<value>\t<state word>" line per record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BatteryHistory/HistorySeries.hpp"
#include "Platform/FileSystem.hpp"

namespace quorvane {

enum class UPowerFile { Charge, Rate };

// The well-formed lines within the kept window before `now`; a malformed line costs only
// itself. Rates take the sign of their state; a rate whose state gives no direction
// ("unknown", or a word UPower does not write) is left out, its charge is not.
std::vector<HistoryPoint> parseUPowerHistory(std::string_view text, UPowerFile kind, std::int64_t now);

class UPowerHistory {
public:
    UPowerHistory(const FileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
    // The device with the most charge records (the laptop's battery records all the
    // time, a mouse's only while it is connected); nothing when the folder is absent.
    HistorySeries read(std::int64_t now) const;

private:
    const FileSystem& files_;
    std::string folder_;
};

}  // namespace quorvane
