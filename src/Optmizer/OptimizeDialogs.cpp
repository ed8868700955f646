#include "Optmizer/OptimizeDialogs.hpp"

#include <QMessageBox>
#include <QPushButton>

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

void showFeedback(AppContext& context) {
    const auto& texts = context.resourceLanguage;
    QMessageBox dFeedback(&context.window);
    dFeedback.setObjectName("optimizeFeedback");
    dFeedback.setIcon(QMessageBox::Information);
    dFeedback.setWindowTitle(qs(texts.text("dialog complete")));
    dFeedback.setText(qs(texts.text("dialog info process")));
    dFeedback.setStandardButtons(QMessageBox::Ok);
    dFeedback.exec();
}

}  // namespace

void showOptimizeDialog(AppContext& context) {
    if (!confirmOptimize(context)) return;
    if (auto stop = Optimizer_function(context.platform)) stopProcess(context.platform, *stop);
    showFeedback(context);
}

}  // namespace quorvane::gui
