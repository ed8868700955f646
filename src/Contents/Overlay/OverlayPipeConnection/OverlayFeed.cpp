/*
 * Writes battery records to the overlay's pipe, one field per write, on the caller's thread. The
 * laptop feed repeats: a fresh battery reading becomes a record whose lines go out with a pause
 * after each, until a write fails or a stop is requested. The desktop feed sends its record once.
 * Both print a failed write and hand it back; an empty result means the feed ended without one.
 */
#include "Contents/Overlay/OverlayPipeConnection/OverlayFeed.hpp"

#include <string>

#include "Contents/Overlay/OverlayPipeConnection/OverlayRecord.hpp"

namespace quorvane {
namespace {

Error writeLine(PipeConnection& pipe, const std::string& field) { return pipe.write(overlayLine(field)); }

void reportWriteFailure(const Platform& platform, const std::string& error) {
    platform.console.out("Erro ao escrever no pipe: " + error + "\n");
}

// False when the feed must end: a failed write (reported, kept in `failure`) or a stop.
bool sendLaptopRecord(const Platform& platform, PipeConnection& pipe, const StopSignal& stop,
                      const OverlayTimings& timings, const OverlayTimeField* timeField, Error& failure) {
    const OverlayRecord record = laptopRecord(platform.battery.ListBatteries(),
                                              timeField ? timeField->get() : std::nullopt);
    for (const std::string& line : record) {
        Error error = writeLine(pipe, line);
        const bool slept = stop.sleepFor(timings.lineGap);
        // Looked at before the sleep's result, so a failed write is still reported when a stop
        // arrives during the pause.
        if (error) {
            reportWriteFailure(platform, *error);
            failure = std::move(error);
            return false;
        }
        if (!slept) return false;
    }
    return true;
}

}  // namespace

Error runLaptopFeed(const Platform& platform, PipeConnection& pipe, const StopSignal& stop,
                    const OverlayTimings& timings, const OverlayTimeField* timeField) {
    Error failure;
    while (sendLaptopRecord(platform, pipe, stop, timings, timeField, failure) && stop.sleepFor(timings.cycleGap)) {}
    return failure;
}

Error runDesktopFeed(const Platform& platform, PipeConnection& pipe) {
    for (const std::string& line : desktopRecord()) {
        if (Error error = writeLine(pipe, line)) {
            reportWriteFailure(platform, *error);
            return error;
        }
    }
    return std::nullopt;
}

}  // namespace quorvane
