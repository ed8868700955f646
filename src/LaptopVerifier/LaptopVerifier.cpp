#include "LaptopVerifier/LaptopVerifier.hpp"

#include <string>

namespace quorvane {

LaptopCheck LaptopVerifier_function(const Platform& platform) {
    BatteryList list = platform.battery.ListBatteries();
    if (list.error) {
        platform.console.out("Erro ao obter informações da bateria: " + *list.error + "\n");
        return {list.error, false};
    }
    return {std::nullopt, !list.readings.empty()};
}

}  // namespace quorvane
