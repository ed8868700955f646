#include "Contents/EnergyBallMainContent/EnergyBallContent.hpp"

#include "Contents/EnergyBallMainContent/RingCircleWidget.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

QWidget* EnergyBallContent(QColor backgroundColor) {
    QWidget* frame = makeFreeContainer(nullptr);
    const struct {
        const char* name;
        QPoint position;
        QSize size;
    } rectangles[] = {
        {"top_rect", {-155, -5}, {485, 245}},
        {"bottom_rect", {85, 470}, {245, 260}},
        {"left_rect", {-187, 180}, {275, 520}},
        {"right_rect", {330, 180}, {100, 520}},
    };
    for (const auto& r : rectangles) makeRectangle(frame, r.position, r.size, backgroundColor)->setObjectName(r.name);
    // The thick stroke leaves an opening of diameter 290 - 85 = 205 for the liquid.
    auto* circle = new RingCircle(frame, backgroundColor, 85);
    circle->setObjectName("energy_circle");
    circle->placeCircle({60, 210}, {290, 290});
    return frame;
}

}  // namespace quorvane::gui
