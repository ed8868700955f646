#pragma once
// A short message for the window's notice line, kept as translation keys so the view
// shows it in the current language. Plain data: any thread may build one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Translations/TranslationTable.hpp"

namespace quorvane {

// One piece: the text of `key`, then ": " and `detail` when there is one. In the text,
// %1 to %9 stand for the `arguments` in order.
struct NoticePart {
    std::string key;
    std::string detail;
    std::vector<std::string> arguments = {};
};

struct Notice {
    std::vector<NoticePart> parts;
};

// Where a failure is reported besides the printed line; may be called from any thread.
using NoticeSink = std::function<void(Notice)>;

// Where a caption places its detail inside the sentence ("draining {}: ...").
inline constexpr std::string_view kNoticeDetailSlot = "{}";

// The notice in the table's language. A part whose key the table lacks shows nothing,
// its detail included; the parts that remain are joined by " · ". A detail goes where
// the caption's slot is, else after the caption and ": ".
std::string noticeText(const Notice& notice, const TranslationTable& resourceLanguage);

// A notice of one key with the failure's text as its detail.
inline Notice failureNotice(std::string key, std::string detail) {
    return Notice{{NoticePart{std::move(key), std::move(detail)}}};
}

// The notice that names the keys a language's file lacked (`missingKeys` of a load);
// no parts when it lacked none.
Notice missingKeysNotice(const std::vector<std::string>& missingKeys);

}  // namespace quorvane
