#pragma once
#include <string>

#include "Platform/Platform.hpp"

namespace quorvane {

struct LaptopCheck {
    Error error;
    bool laptop = false;
};

// Reads the batteries once. On error prints "Erro ao obter informações da bateria: <error>"
// and counts as no battery; otherwise a laptop when the list holds at least one entry.
LaptopCheck LaptopVerifier_function(const Platform& platform);

// The line every battery user prints for a failed read.
void printBatteryReadError(const Platform& platform, const std::string& error);

}  // namespace quorvane
