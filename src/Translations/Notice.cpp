#include "Translations/Notice.hpp"

namespace quorvane {

std::string noticeText(const Notice& notice, const TranslationTable& resourceLanguage) {
    std::string text;
    for (const NoticePart& part : notice.parts) {
        const std::string& caption = resourceLanguage.text(part.key);
        if (caption.empty()) continue;
        if (!text.empty()) text += " \xC2\xB7 ";
        text += caption;
        if (!part.detail.empty()) text += ": " + part.detail;
    }
    return text;
}

}  // namespace quorvane
