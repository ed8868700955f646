#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"

#include "Gui/Widgets.hpp"

namespace quorvane::gui {

// PLACEHOLDER: an empty free container until the ring frame lands.
QWidget* EnergyBallContent(QColor) { return makeFreeContainer(nullptr); }

}  // namespace quorvane::gui
