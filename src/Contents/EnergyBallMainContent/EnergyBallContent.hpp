#pragma once
#include <QColor>
#include <QWidget>

namespace quorvane::gui {

// The ring frame that masks the liquid gauge: four rectangles and a thick-stroked
// circle in `backgroundColor`, in a container without layout.
QWidget* EnergyBallContent(QColor backgroundColor);

}  // namespace quorvane::gui
