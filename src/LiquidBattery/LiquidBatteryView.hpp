#pragma once
#include <QWidget>

#include <stop_token>

#include "Platform/Platform.hpp"

namespace quorvane::gui {

// The liquid gauge container; starts its 130 ms animation loop, which ends with
// `encerrarMain` or with the container.
QWidget* LiquidBattery_function(const Platform& platform, std::stop_token encerrarMain);

}  // namespace quorvane::gui
