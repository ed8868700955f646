#include "Translations/Notice.hpp"

namespace quorvane {

std::string noticeText(const Notice& notice, const TranslationTable& resourceLanguage) {
    std::string text;
    for (const NoticePart& part : notice.parts) {
        const std::string& caption = resourceLanguage.text(part.key);
        if (caption.empty()) continue;
        if (!text.empty()) text += " \xC2\xB7 ";
        const std::size_t slot = caption.find(kNoticeDetailSlot);
        if (slot != std::string::npos) {
            text += caption.substr(0, slot) + part.detail + caption.substr(slot + kNoticeDetailSlot.size());
            continue;
        }
        text += caption;
        if (!part.detail.empty()) text += ": " + part.detail;
    }
    return text;
}

}  // namespace quorvane
