#include "Gui/DesktopNotifier.hpp"

#include "Gui/GuiThread.hpp"
#include "Gui/Widgets.hpp"

namespace quorvane::gui {

NoticeSink DesktopNotifier::sink() {
    return [this](Notice notice) { postToGui(this, [this, notice = std::move(notice)] { notify(notice); }); };
}

void DesktopNotifier::notify(const Notice& notice) {
    const std::string body = noticeText(notice, resourceLanguage_);
    if (!body.empty()) send(QStringLiteral("Quorvane"), qs(body));
}

void DesktopNotifier::reportFailure(const QString& why) {
    console_.err("Não foi possível mostrar a notificação na área de trabalho: " + why.toStdString() + "\n");
}

}  // namespace quorvane::gui
