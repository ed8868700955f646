#include "Optmizer/OptimizeDialogs.hpp"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include "BatteryHistory/BatteryHistory.hpp"
#include "BatteryUse/BatteryUseTexts.hpp"
#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"
#include "Optmizer/Optimizer.hpp"

namespace quorvane::gui {
namespace {

// How often the closing programs are looked at.
constexpr int kLookIntervalMs = 50;
constexpr int kProgressDelayMs = 400;

// What Optimize saved: the mean power over the minute before the confirmation against
// the mean over two minutes that start once the closed programs' last work has settled.
constexpr std::int64_t kBeforeSeconds = 60;
constexpr std::int64_t kSettleSeconds = 10;
constexpr std::int64_t kAfterSeconds = 120;
// The last reading of the window comes up to a second after its end.
constexpr int kLastReadingMs = 1500;

std::optional<double> powerBefore(AppContext& context) {
    if (context.batteryHistory == nullptr) return std::nullopt;
    const auto now = context.platform.clock.secondsSinceEpoch();
    return context.batteryHistory->recentPower().averageWatts(now - kBeforeSeconds, now);
}

// What closing `programs` should save, from the last minutes' use of the battery, with
// a fresh sample taken now; none without a sampler or programs.
std::optional<SavingEstimate> estimateFor(AppContext& context, const std::vector<ProcessInfo>& programs) {
    if (context.batteryUse == nullptr || programs.empty()) return std::nullopt;
    const auto now = context.platform.clock.secondsSinceEpoch();
    context.batteryUse->sample(now);
    const UseReport report = context.batteryUse->report(now, context.platform.battery.ListBatteries());
    std::vector<std::string> names;
    for (const auto& program : programs) names.push_back(program.Name);
    return estimateSaving(report, names);
}

// Once the window after the run has passed, the notice line says what was saved, or that
// nothing could be measured (no battery, or charging), and how the estimate compared.
void reportPowerSaving(AppContext& context, std::optional<double> before, std::optional<double> estimate) {
    if (context.batteryHistory == nullptr) return;
    const auto endedAt = context.platform.clock.secondsSinceEpoch();
    const int delayMs = static_cast<int>((kSettleSeconds + kAfterSeconds) * 1000) + kLastReadingMs;
    QTimer::singleShot(delayMs, &context.window, [&context, before, endedAt, estimate] {
        const auto after = context.batteryHistory->recentPower().averageWatts(endedAt + kSettleSeconds,
                                                                              endedAt + kSettleSeconds + kAfterSeconds);
        const auto& texts = context.resourceLanguage;
        const auto figures = powerSavingFigures(before, after);
        QString said =
            figures ? qs(texts.text("notice optimize power")).arg(qs((*figures)[0]), qs((*figures)[1]), qs((*figures)[2]))
                    : qs(texts.text("notice optimize unmeasured"));
        if (figures && estimate) said += " · " + qs(estimateComparison(*estimate, *before - *after, texts));
        context.lastOptimizeSaving = said.toStdString();
        context.window.notices().showText(said);
    });
}

// True when the user confirmed. The estimate, when there is one, lists what will be
// asked to close and what that should save.
bool confirmOptimize(AppContext& context, const std::optional<SavingEstimate>& estimate) {
    const auto& texts = context.resourceLanguage;
    QMessageBox confirm(&context.window);
    confirm.setObjectName("optimizeConfirm");
    confirm.setIcon(QMessageBox::Question);
    confirm.setWindowTitle(qs(texts.text("dialog confirm")));
    confirm.setText(qs(texts.text("dialog process")));
    if (estimate) confirm.setInformativeText(qs(estimateText(*estimate, texts)));
    QPushButton* proceed = confirm.addButton(qs(texts.text("dialog proceed")), QMessageBox::AcceptRole);
    QPushButton* stop = confirm.addButton(qs(texts.text("dialog stop")), QMessageBox::RejectRole);
    confirm.setDefaultButton(proceed);
    confirm.setEscapeButton(stop);
    confirm.exec();
    return confirm.clickedButton() == proceed;
}

// The names one a line, each once.
QString namesList(const std::vector<ProcessInfo>& programs) {
    QStringList lines;
    for (const auto& program : programs)
        if (!lines.contains(qs(program.Name))) lines << qs(program.Name);
    return lines.join('\n');
}

std::vector<ProcessInfo> programsOf(const std::vector<ClosedProgram>& closed) {
    std::vector<ProcessInfo> programs;
    for (const auto& one : closed) programs.push_back(one.program);
    return programs;
}

// The information dialog after a run: what was closed, what still runs (they may be
// asking to save) and a button that ends those by force, after which it updates.
class FeedbackDialog final : public QDialog {
public:
    FeedbackDialog(AppContext& context, ProgramCloser& closer)
        : QDialog(&context.window), context_(context), closer_(closer) {
        const auto& texts = context.resourceLanguage;
        setObjectName("optimizeFeedback");
        setWindowTitle(qs(texts.text("dialog complete")));
        auto* layout = new QVBoxLayout(this);
        auto* message = new QLabel(qs(texts.text("dialog info process")), this);
        message->setObjectName("feedbackMessage");
        message->setWordWrap(true);
        layout->addWidget(message);
        for (QLabel** label : {&closed_, &stillOpenLine_, &stillOpen_}) {
            *label = new QLabel(this);
            (*label)->setTextFormat(Qt::PlainText);
            (*label)->setWordWrap(true);
            layout->addWidget(*label);
        }
        closed_->setObjectName("feedbackClosed");
        stillOpenLine_->setObjectName("feedbackStillOpenLine");
        stillOpenLine_->setText(qs(texts.text("dialog still open")));
        stillOpen_->setObjectName("feedbackStillOpen");
        auto* buttons = new QDialogButtonBox(this);
        force_ = buttons->addButton("&" + qs(texts.text("dialog force close")), QDialogButtonBox::ActionRole);
        force_->setObjectName("forceClose");
        force_->setAutoDefault(false);
        QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
        ok->setDefault(true);
        layout->addWidget(buttons);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(force_, &QPushButton::clicked, this, [this] { forceTheRest(); });
        refresh();
    }

private:
    void refresh() {
        const auto& texts = context_.resourceLanguage;
        const auto ended = closer_.ended();
        closed_->setText(ended.empty() ? qs(texts.text("dialog closed none")) : namesList(programsOf(ended)));
        const auto running = closer_.stillRunning();
        stillOpen_->setText(namesList(running));
        for (QWidget* part : {static_cast<QWidget*>(stillOpenLine_), static_cast<QWidget*>(stillOpen_),
                              static_cast<QWidget*>(force_)})
            part->setVisible(!running.empty());
        adjustSize();
    }

    void forceTheRest() {
        force_->setEnabled(false);
        closer_.forceStillRunning(ProgramCloser::Clock::now());
        waitWithProgress(context_, closer_);
        if (auto notice = recordEnded(context_.platform, closer_)) context_.window.notices().show(*notice);
        force_->setEnabled(true);
        refresh();
    }

    AppContext& context_;
    ProgramCloser& closer_;
    QLabel* closed_ = nullptr;
    QLabel* stillOpenLine_ = nullptr;
    QLabel* stillOpen_ = nullptr;
    QPushButton* force_ = nullptr;
};

}  // namespace

void waitWithProgress(AppContext& context, ProgramCloser& closer) {
    if (closer.step(ProgramCloser::Clock::now())) return;
    const auto& texts = context.resourceLanguage;
    QProgressDialog progress(&context.window);
    progress.setObjectName("closingProgress");
    const QString closing = qs(texts.text("dialog closing")).arg(closer.programCount());
    progress.setWindowTitle(closing);
    progress.setLabelText(closing);
    progress.setCancelButton(nullptr);
    progress.setRange(0, static_cast<int>(closer.programCount()));
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setWindowModality(Qt::WindowModal);
    // Programs that end at once never flash a dialog: it comes up once the wait has
    // taken a moment (a value at the minimum starts that delay).
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setValue(0);
    progress.setValue(static_cast<int>(closer.endedCount()));
    QEventLoop waiting;
    QTimer looks;
    QObject::connect(&looks, &QTimer::timeout, &progress, [&] {
        const bool done = closer.step(ProgramCloser::Clock::now());
        progress.setValue(static_cast<int>(closer.endedCount()));
        if (done) waiting.quit();
    });
    looks.start(kLookIntervalMs);
    waiting.exec();
}

void showOptimizeDialog(AppContext& context) {
    // Planned first, so the confirmation can name what it will close.
    auto plan = planOptimize(context.platform);
    const bool canClose = !plan.outcome.stop && plan.outcome.ran;
    const auto estimate = canClose ? estimateFor(context, plan.toClose) : std::nullopt;
    if (!confirmOptimize(context, estimate)) return;
    const auto before = powerBefore(context);
    if (plan.outcome.stop) stopProcess(context.platform, *plan.outcome.stop);
    if (plan.outcome.notice) context.window.notices().show(*plan.outcome.notice);
    // A refused run closed nothing; the notice says why.
    if (!plan.outcome.ran) return;
    ProgramCloser closer(context.platform, plan.toClose);
    if (auto error = recordBeforeClosing(context.platform, closer)) stopProcess(context.platform, Stop::logged(*error));
    closer.askAll(ProgramCloser::Clock::now());
    waitWithProgress(context, closer);
    if (auto notice = recordEnded(context.platform, closer)) context.window.notices().show(*notice);
    reportPowerSaving(context, before, estimate ? estimate->totalWatts : std::nullopt);
    FeedbackDialog dFeedback(context, closer);
    dFeedback.exec();
}

}  // namespace quorvane::gui
