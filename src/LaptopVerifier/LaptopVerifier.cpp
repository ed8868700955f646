/*
 * Decides from a single battery read whether the machine is a laptop, and words the message for a
 * failed read.
 */
#include "LaptopVerifier/LaptopVerifier.hpp"

#include <string>

namespace quorvane {

LaptopCheck LaptopVerifier_function(const Platform& platform) {
    BatteryList list = platform.battery.ListBatteries();
    if (list.error) {
        printBatteryReadError(platform, *list.error);
        return {list.error, false};
    }
    // An entry counts even when it carries no reading.
    return {std::nullopt, !list.readings.empty()};
}

void printBatteryReadError(const Platform& platform, const std::string& error) {
    platform.console.out("Erro ao obter informações da bateria: " + error + "\n");
}

}  // namespace quorvane
