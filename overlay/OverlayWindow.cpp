/*
 * Shows the battery figures as five lines of text on a dark rounded plate in a corner of the
 * screen. The constructor builds the labels and puts up the waiting text; after that showRecord
 * and showProblem replace the lines. Both settle the colour through colourFigures and pass five
 * texts to showLines, which hides the empty ones, refits the window and puts it back in its
 * corner.
 */
#include "OverlayWindow.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace quorvane::overlay {
namespace {

const QColor kPlate(8, 12, 18, 200);
const QColor kTitleText(120, 240, 170);
const QColor kFigureText(245, 248, 250);
const QColor kWarningText(255, 140, 60);

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An empty field (no readable battery) shows a dash rather than a bare caption.
QString figure(const QString& caption, const QString& value) {
    // Both texts go in with one arg call, so a percent sign and digits inside a caption or value
    // are not taken for a placeholder.
    return QStringLiteral("%1: %2").arg(caption, value.isEmpty() ? QStringLiteral("–") : value);
}

void setColour(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The charge field's number ("9.50%"), when it holds one.
std::optional<double> chargeOf(const std::string& field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the percent sign, so "9.50%" gives 9.5, and empty text is an error. It
    // also accepts "inf" and "nan", which isfinite turns away.
    if (error != std::errc() || end == field.data() || !std::isfinite(value)) return std::nullopt;
    return value;
}

QLabel* makeLine(QWidget* parent, const char* name, const QColor& color, int pointSize, bool bold) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    setColour(label, color);
    return label;
}

}  // namespace

OverlayWindow::OverlayWindow(OverlayLabels labels, std::optional<int> warningPercent)
    : labels_(std::move(labels)), warningPercent_(warningPercent) {
    setWindowTitle(QStringLiteral("Quorvane overlay"));
    // The window floats over others without taking part: clicks pass through to what lies beneath,
    // and it does not take the keyboard focus.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(2);
    const char* names[] = {"state", "charge", "time", "capacity", "health"};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const bool title = i == 0;
        lines_[i] = makeLine(this, names[i], title ? kTitleText : kFigureText, title ? 14 : 12, true);
        layout->addWidget(lines_[i]);
    }
    showLines({labels_.waiting, {}, {}, {}, {}});
}

void OverlayWindow::showRecord(const OverlayRecord& record) {
    const auto charge = chargeOf(record[kChargeField]);
    // Strictly below the level: at a warning percent of 20, 19.99 is coloured and 20.00 is not. A
    // desktop record, or one without a number, goes back to the normal colour.
    colourFigures(!isDesktopRecord(record) && warningPercent_ && charge && *charge < *warningPercent_);
    if (isDesktopRecord(record)) {
        showLines({stateText(labels_, record[kStateField]), labels_.desktopNote, {}, {}, {}});
        return;
    }
    // An empty state changes the first line only; the figures below still appear, with dashes
    // where their fields are empty.
    showLines({record[kStateField].empty() ? labels_.noFigures : stateText(labels_, record[kStateField]),
               figure(labels_.charge, fromUtf8(record[kChargeField])),
               figure(labels_.timeLeft, timeText(labels_, record[kTimeLeftField])),
               figure(labels_.capacity, fromUtf8(record[kCapacityField])),
               figure(labels_.health, fromUtf8(record[kHealthField]))});
}

void OverlayWindow::colourFigures(bool warn) {
    if (warn == warns_) return;
    warns_ = warn;
    for (std::size_t i = kChargeField; i < lines_.size(); ++i) setColour(lines_[i], warn ? kWarningText : kFigureText);
}

void OverlayWindow::showProblem(const QString& reason) {
    colourFigures(false);
    showLines({labels_.noFigures, reason, {}, {}, {}});
}

// isHidden tells of the label's own state; isVisible would be false for every line while the
// window is not shown.
QStringList OverlayWindow::shownTexts() const {
    QStringList texts;
    for (const QLabel* line : lines_)
        if (!line->isHidden()) texts << line->text();
    return texts;
}

void OverlayWindow::showLines(const std::array<QString, kOverlayFieldCount>& texts) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i]->setText(texts[i]);
        lines_[i]->setHidden(texts[i].isEmpty());
    }
    adjustSize();
    moveToTopLeft();
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlate);
    painter.drawRoundedRect(rect(), 10, 10);
}

void OverlayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    moveToTopLeft();
}

void OverlayWindow::moveToTopLeft() {
    // Corners are in desktop-wide coordinates: a screen starting at x 1920 puts the window at 1920
    // plus the margin.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QPoint corner = screen != nullptr ? screen->geometry().topLeft() : QPoint(0, 0);
    move(corner + QPoint(kScreenMargin, kScreenMargin));
}

}  // namespace quorvane::overlay
