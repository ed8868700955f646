#pragma once
// What travels on the overlay's pipe (its address is in PipeName.hpp): records of five
// text lines, each line ended by a line feed, written by Quorvane's feed and read by the
// overlay program. Both sides take the record's shape and framing from here.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The fields of a record, in the order they travel.
enum OverlayField : std::size_t {
    kStateField,     // the state name, or "Desktop" on a machine without a battery
    kChargeField,    // charge percentage
    kTimeLeftField,  // time to empty, or "Charging"
    kCapacityField,  // present capacity
    kHealthField,    // health
    kOverlayFieldCount
};

using OverlayRecord = std::array<std::string, kOverlayFieldCount>;

// The state field of a machine without a battery.
inline constexpr std::string_view kDesktopState = "Desktop";

// The time field of a battery that is not discharging.
inline constexpr std::string_view kChargingTimeField = "Charging";

// The fixed record of a machine without a battery.
OverlayRecord desktopRecord();
bool isDesktopRecord(const OverlayRecord& record);

// One field as it travels: the text and a line feed.
std::string overlayLine(std::string_view field);

// Cuts the byte stream of one writer into records.
class OverlayRecordAssembler {
public:
    // Takes the next bytes; returns every record they complete, in order.
    std::vector<OverlayRecord> add(std::string_view bytes);
    // Forgets a partial line or record, for the next writer.
    void reset();

private:
    std::string partialLine_;
    OverlayRecord pending_;
    std::size_t linesInPending_ = 0;
};

}  // namespace quorvane
