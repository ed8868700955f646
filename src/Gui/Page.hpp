#pragma once
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "Gui/AppWindow.hpp"

namespace quorvane::gui {

// A page's root container: a vertical box whose first child holds the full-window
// background and whose second child is the back button; the page's objects follow.
class PageBuilder {
public:
    explicit PageBuilder(AppWindow& window);

    // The back button: runs `cleanup`, refreshes `previousContent` and puts it back.
    QPushButton* addBackButton(const QString& caption, QWidget* previousContent, std::function<void()> cleanup = {});
    void add(QWidget* child);
    // Closes the column (children keep their minimum heights) and returns the root.
    QWidget* finish();

    QWidget* root() const { return root_; }

private:
    AppWindow& window_;
    QWidget* root_;
    QVBoxLayout* layout_;
};

// Spacing of the toolkit's vertical box.
inline constexpr int kStandardSpacing = 4;

// A free container of minimum size 1 x 1 holding a rectangle that may reach past it.
QWidget* makeRectangleHolder(QPoint position, QSize size, QColor fill, int strokeWidth = 0,
                             QColor strokeColor = Qt::transparent);

}  // namespace quorvane::gui
