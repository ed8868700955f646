/*
 * Builds the notice line's text by looking up each part's caption, putting its arguments in, then
 * placing its detail.
 */
#include "Translations/Notice.hpp"

namespace quorvane {
namespace {

std::string withArguments(const std::string& text, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return text;
    std::string out;
    // Inserted arguments are not scanned again, so a "%1" inside one stays. Only one digit counts:
    // with two arguments, "%12" gives the first followed by "2", and "%3" stays as written.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (text[at] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < arguments.size()) {
            out += arguments[static_cast<std::size_t>(next - '1')];
            ++at;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

}  // namespace

std::string noticeText(const Notice& notice, const TranslationTable& resourceLanguage) {
    std::string text;
    for (const NoticePart& part : notice.parts) {
        const std::string& caption = resourceLanguage.text(part.key);
        if (caption.empty()) continue;
        // Tests the text built so far, not the part's position, so a skipped first part leaves no
        // leading separator.
        if (!text.empty()) text += " \xC2\xB7 ";
        const std::string shown = withArguments(caption, part.arguments);
        const std::size_t slot = shown.find(kNoticeDetailSlot);
        if (slot != std::string::npos) {
            // Only the first slot is filled; an empty detail just removes it.
            text += shown.substr(0, slot) + part.detail + shown.substr(slot + kNoticeDetailSlot.size());
            continue;
        }
        text += shown;
        if (!part.detail.empty()) text += ": " + part.detail;
    }
    return text;
}

Notice missingKeysNotice(const std::vector<std::string>& missingKeys) {
    if (missingKeys.empty()) return {};
    std::string keys;
    for (const auto& key : missingKeys) keys += (keys.empty() ? "" : ", ") + key;
    return failureNotice("notice translations missing", keys);
}

}  // namespace quorvane
