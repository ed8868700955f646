#include "Optmizer/OptimizeDialogs.hpp"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "Gui/NoticeLine.hpp"
#include "Gui/Widgets.hpp"
#include "Optmizer/Optimizer.hpp"

namespace quorvane::gui {
namespace {

// True when the user confirmed.
bool confirmOptimize(AppContext& context) {
    const auto& texts = context.resourceLanguage;
    QMessageBox confirm(&context.window);
    confirm.setObjectName("optimizeConfirm");
    confirm.setIcon(QMessageBox::Question);
    confirm.setWindowTitle(qs(texts.text("dialog confirm")));
    confirm.setText(qs(texts.text("dialog process")));
    QPushButton* proceed = confirm.addButton(qs(texts.text("dialog proceed")), QMessageBox::AcceptRole);
    QPushButton* stop = confirm.addButton(qs(texts.text("dialog stop")), QMessageBox::RejectRole);
    confirm.setDefaultButton(proceed);
    confirm.setEscapeButton(stop);
    confirm.exec();
    return confirm.clickedButton() == proceed;
}

// The closed names one a line, each once, or the line saying nothing was closed.
QString closedList(const std::vector<std::string>& closed, const TranslationTable& texts) {
    if (closed.empty()) return qs(texts.text("dialog closed none"));
    QStringList lines;
    for (const auto& name : closed)
        if (!lines.contains(qs(name))) lines << qs(name);
    return lines.join('\n');
}

void showFeedback(AppContext& context, const std::vector<std::string>& closed) {
    const auto& texts = context.resourceLanguage;
    QMessageBox dFeedback(&context.window);
    dFeedback.setObjectName("optimizeFeedback");
    dFeedback.setIcon(QMessageBox::Information);
    dFeedback.setWindowTitle(qs(texts.text("dialog complete")));
    dFeedback.setText(qs(texts.text("dialog info process")));
    dFeedback.setInformativeText(closedList(closed, texts));
    dFeedback.setTextFormat(Qt::PlainText);
    dFeedback.setStandardButtons(QMessageBox::Ok);
    dFeedback.exec();
}

}  // namespace

void showOptimizeDialog(AppContext& context) {
    if (!confirmOptimize(context)) return;
    std::vector<std::string> closed;
    auto outcome = Optimizer_function(context.platform, &closed);
    if (outcome.stop) stopProcess(context.platform, *outcome.stop);
    if (outcome.notice) context.window.notices().show(*outcome.notice);
    // A refused run closed nothing; the notice says why.
    if (outcome.ran) showFeedback(context, closed);
}

}  // namespace quorvane::gui
