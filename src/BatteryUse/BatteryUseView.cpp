/*
 * Shows the battery use lines in a panel whose labels are built once and then refilled.
 * makeBatteryUseView first fills them with the gathering text, then starts a loop that takes a
 * sample, makes a report and words it as lines. The loop's body touches no label itself: it posts
 * the finished lines to the GUI, where show writes them. Those updates share the labels through
 * QPointers, which turn null once a label is deleted.
 */
#include "BatteryUse/BatteryUseView.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "BatteryUse/BatteryUseTexts.hpp"
#include "Gui/GuiThread.hpp"
#include "Gui/LoopHolder.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {
namespace {

const QColor kWhite = rgba(255, 255, 255);
const QColor kHeadingGreen = rgba(0, 200, 110);
const QColor kGpuAmber = rgba(255, 190, 60);
constexpr int kTextSize = 14;
constexpr int kNameWidth = 300;

QLabel* cell(QColor colour, bool bold, const char* name) {
    QLabel* label = makeText(nullptr, QString(), colour, kTextSize, bold, {});
    // Left to itself, QLabel guesses the format, and a program name that looks like markup would
    // be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

QLabel* wrapped(QColor colour, const char* name) {
    QLabel* label = cell(colour, false, name);
    label->setWordWrap(true);
    return label;
}

struct Row {
    QPointer<QLabel> name;
    QPointer<QLabel> share;
    QPointer<QLabel> watts;
};

struct Views {
    QPointer<QLabel> heading;
    std::array<Row, kBatteryUseRows + 1> rows;  // the top programs and system and screen
    QPointer<QLabel> note;
    QPointer<QLabel> gpu;
};

void showRow(const Row& row, const UseRow* shown) {
    if (!row.name) return;
    const QString name = shown ? qs(shown->name) : QString();
    const QString elided = row.name->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth);
    // The full name is offered as a tooltip only when it was cut to fit the column.
    row.name->setToolTip(elided == name ? QString() : name);
    setTextIfChanged(row.name, elided);
    // Repeats the numbers of kGpuAmber; the two must change together for a marked name to match
    // the GPU line below.
    row.name->setStyleSheet(shown && shown->marked ? QStringLiteral("color: rgb(255, 190, 60);") : QString());
    setTextIfChanged(row.share, shown ? qs(shown->share) : QString());
    setTextIfChanged(row.watts, shown ? qs(shown->watts) : QString());
    // An empty row takes no room, so the lines below follow the last program.
    for (QLabel* label : {row.name.data(), row.share.data(), row.watts.data()})
        if (label) label->setVisible(shown != nullptr);
}

void showLine(QLabel* label, const std::string& text) {
    if (!label) return;
    setTextIfChanged(label, qs(text));
    label->setVisible(!text.empty());
}

void show(const Views& views, const UseLines& lines) {
    setTextIfChanged(views.heading, qs(lines.heading));
    // Rows past the end of the list get null and are hidden: with three programs and the system
    // row, four show and five are hidden.
    for (std::size_t i = 0; i < views.rows.size(); ++i)
        showRow(views.rows[i], i < lines.rows.size() ? &lines.rows[i] : nullptr);
    showLine(views.note, lines.note);
    showLine(views.gpu, lines.gpu);
}

Views build(QWidget* view) {
    auto* column = new QVBoxLayout(view);
    column->setAlignment(Qt::AlignTop);
    Views views;
    views.heading = wrapped(kHeadingGreen, "batteryUseHeading");
    views.heading->setFont([&] {
        QFont bold = views.heading->font();
        bold.setBold(true);
        return bold;
    }());
    column->addWidget(views.heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setColumnMinimumWidth(0, kNameWidth);
    int line = 0;
    for (Row& row : views.rows) {
        row = {cell(kWhite, false, "batteryUseName"), cell(kWhite, false, "batteryUseShare"),
               cell(kWhite, false, "batteryUseWatts")};
        row.share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(row.name, line, 0);
        grid->addWidget(row.share, line, 1);
        grid->addWidget(row.watts, line, 2);
        ++line;
    }
    // The cells were made without a parent; adding the grid to the column hands them to the view,
    // which then owns and deletes them.
    column->addLayout(grid);
    views.note = wrapped(kWhite, "batteryUseNote");
    views.gpu = wrapped(kGpuAmber, "batteryUseGpu");
    column->addWidget(views.note);
    column->addWidget(views.gpu);
    column->addStretch();
    return views;
}

}  // namespace

QWidget* makeBatteryUseView(BatteryUse& use, const TranslationTable& t, const Platform& platform, QWidget* parent) {
    auto* view = new QWidget(parent);
    view->setObjectName("batteryUseView");
    auto shown = std::make_shared<const Views>(build(view));
    // Has to follow build: a label made visible before it has a parent would open as a window of
    // its own.
    show(*shown, useLines(UseReport{}, t, kBatteryUseRows));
    auto* loop = new LoopHolder(view);
    const TranslationTable* table = &t;
    // `use` and the table are captured by reference and pointer, so both must outlive the loop;
    // platform is copied.
    loop->start(std::chrono::seconds(BatteryUse::kOpenSeconds), [&use, table, platform, shown, loop] {
        const std::int64_t now = platform.clock.secondsSinceEpoch();
        // Sampling comes first so that the report reflects this look at the processes.
        use.sample(now);
        UseLines lines = useLines(use.report(now, platform.battery.ListBatteries()), *table, kBatteryUseRows);
        postToGui(loop, [shown, lines = std::move(lines)] { show(*shown, lines); });
        return true;
    });
    return view;
}

}  // namespace quorvane::gui
