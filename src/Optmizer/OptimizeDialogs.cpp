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

#include <memory>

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

std::optional<double> powerBefore(const Services& services) {
    if (services.history == nullptr) return std::nullopt;
    const auto now = services.platform.clock.secondsSinceEpoch();
    return services.history->recentPower().averageWatts(now - kBeforeSeconds, now);
}

// What closing `programs` should save, from the last minutes' use of the battery, with
// a fresh sample taken now; none without a sampler or programs.
std::optional<SavingEstimate> estimateFor(const Services& services, const std::vector<ProcessInfo>& programs) {
    if (services.batteryUse == nullptr || programs.empty()) return std::nullopt;
    const auto now = services.platform.clock.secondsSinceEpoch();
    services.batteryUse->sample(now);
    const UseReport report = services.batteryUse->report(now, services.platform.battery.ListBatteries());
    std::vector<std::string> names;
    for (const auto& program : programs) names.push_back(program.Name);
    return estimateSaving(report, names);
}

// Once the window after the run has passed, the notice line says what was saved, or that
// nothing could be measured (no battery, or charging), and how the estimate compared.
// Gives whether that is still to come, while the measurement runs; nothing without a
// history to measure.
std::shared_ptr<const bool> reportPowerSaving(const Services& services, OptimizeSaving& saving,
                                              std::optional<double> before, std::optional<double> estimate) {
    if (services.history == nullptr) return nullptr;
    auto measuring = std::make_shared<bool>(true);
    const auto endedAt = services.platform.clock.secondsSinceEpoch();
    const int delayMs = static_cast<int>((kSettleSeconds + kAfterSeconds) * 1000) + kLastReadingMs;
    QTimer::singleShot(delayMs, &saving, [&services, &saving, before, endedAt, measuring, estimate] {
        *measuring = false;
        const auto after = services.history->recentPower().averageWatts(endedAt + kSettleSeconds,
                                                                        endedAt + kSettleSeconds + kAfterSeconds);
        const auto& texts = services.texts;
        const auto figures = powerSavingFigures(before, after);
        QString said = figures ? qs(texts.text("notice optimize power"))
                                     .arg(qs((*figures)[0]), qs((*figures)[1]), qs((*figures)[2]))
                               : qs(texts.text("notice optimize unmeasured"));
        if (figures && estimate) said += " · " + qs(estimateComparison(*estimate, *before - *after, texts));
        saving.record(said.toStdString());
        services.window.notices().showText(said);
    });
    return measuring;
}

// True when the user confirmed. The estimate, when there is one, lists what will be
// asked to close and what that should save.
bool confirmOptimize(const Services& services, const std::optional<SavingEstimate>& estimate) {
    const auto& texts = services.texts;
    QMessageBox confirm(&services.window);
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
    FeedbackDialog(const Services& services, ProgramCloser& closer)
        : QDialog(&services.window), services_(services), closer_(closer) {
        const auto& texts = services.texts;
        setObjectName("optimizeFeedback");
        setWindowTitle(qs(texts.text("dialog complete")));
        auto* layout = new QVBoxLayout(this);
        message_ = new QLabel(qs(texts.text("dialog info process")), this);
        message_->setObjectName("feedbackMessage");
        message_->setWordWrap(true);
        layout->addWidget(message_);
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
        const auto& texts = services_.texts;
        const auto ended = closer_.ended();
        // "Nothing was closed" alone: the line that tells to reopen what was closed would
        // contradict it.
        message_->setVisible(!ended.empty());
        closed_->setText(ended.empty() ? qs(texts.text("dialog closed none")) : namesList(programsOf(ended)));
        const auto running = closer_.stillRunning();
        stillOpen_->setText(namesList(running));
        for (QWidget* part :
             {static_cast<QWidget*>(stillOpenLine_), static_cast<QWidget*>(stillOpen_), static_cast<QWidget*>(force_)})
            part->setVisible(!running.empty());
        adjustSize();
    }

    void forceTheRest() {
        force_->setEnabled(false);
        closer_.forceStillRunning(ProgramCloser::Clock::now());
        waitWithProgress(services_, closer_);
        if (auto notice = recordEnded(services_.platform, closer_)) services_.window.notices().show(*notice);
        force_->setEnabled(true);
        refresh();
    }

    const Services& services_;
    ProgramCloser& closer_;
    QLabel* message_ = nullptr;
    QLabel* closed_ = nullptr;
    QLabel* stillOpenLine_ = nullptr;
    QLabel* stillOpen_ = nullptr;
    QPushButton* force_ = nullptr;
};

}  // namespace

void waitWithProgress(const Services& services, ProgramCloser& closer) {
    if (closer.step(ProgramCloser::Clock::now())) return;
    const auto& texts = services.texts;
    QProgressDialog progress(&services.window);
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

void showOptimizeDialog(const Services& services, OptimizeSaving& saving) {
    // Planned first, so the confirmation can name what it will close.
    auto plan = planOptimize(services.platform);
    const bool canClose = !plan.outcome.stop && plan.outcome.ran;
    const auto estimate = canClose ? estimateFor(services, plan.toClose) : std::nullopt;
    if (!confirmOptimize(services, estimate)) return;
    const auto before = powerBefore(services);
    if (plan.outcome.stop) stopProcess(services.platform, *plan.outcome.stop);
    if (plan.outcome.notice) services.window.notices().show(*plan.outcome.notice);
    // A refused run closed nothing; the notice says why.
    if (!plan.outcome.ran) return;
    ProgramCloser closer(services.platform, plan.toClose);
    if (auto error = recordBeforeClosing(services.platform, closer))
        stopProcess(services.platform, Stop::logged(*error));
    closer.askAll(ProgramCloser::Clock::now());
    waitWithProgress(services, closer);
    if (auto notice = recordEnded(services.platform, closer)) services.window.notices().show(*notice);
    const auto measuring = reportPowerSaving(services, saving, before, estimate ? estimate->totalWatts : std::nullopt);
    FeedbackDialog dFeedback(services, closer);
    dFeedback.exec();
    // The figures come some two minutes later: the user is told why they wait.
    if (measuring && *measuring) services.window.notices().show(Notice{{NoticePart{"notice optimize measuring", ""}}});
}

}  // namespace quorvane::gui
