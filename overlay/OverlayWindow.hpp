#pragma once
// The see-through plate over the game: a frameless window on top of everything that
// lets every click through, in the top-left corner of the screen.
#include <QLabel>
#include <QWidget>

#include <array>
#include <optional>

#include "OverlayLabels.hpp"
#include "Shared/OverlayWire.hpp"

namespace quorvane::overlay {

class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScreenMargin = 12;

    explicit OverlayWindow(OverlayLabels labels = englishLabels(), std::optional<int> warningPercent = std::nullopt);

    // Shows a laptop's figures, or the desktop note for the desktop record.
    void showRecord(const OverlayRecord& record);
    // Why no figures can come: the program was started with its output going nowhere,
    // so the window is where the user can read it.
    void showProblem(const QString& reason);
    // The texts shown now, top to bottom; hidden lines are left out.
    QStringList shownTexts() const;
    // Whether the figures are in the warning colour: the record's charge is below the
    // warning percent.
    bool warns() const { return warns_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showLines(const std::array<QString, kOverlayFieldCount>& texts);
    void moveToTopLeft();

    void colourFigures(bool warn);

    OverlayLabels labels_;
    std::optional<int> warningPercent_;
    bool warns_ = false;
    std::array<QLabel*, kOverlayFieldCount> lines_{};
};

}  // namespace quorvane::overlay
