/*
 * Runs noticeText over a table of notices, checking that parts are looked up by key, filled with
 * their detail and joined into one line.
 */
#include <gtest/gtest.h>

#include "Translations/Notice.hpp"

namespace quorvane {
namespace {

TEST(NoticeText, ShowsEachKnownPartWithItsDetailAndNothingForAMissingKey) {
    const TranslationTable texts({{"a", "First"}, {"b", "Second"}, {"in", "Draining {}: too much"}});
    // A detail follows a colon unless the text has a {} to take it. The separator, a UTF-8 middle
    // dot, stands between shown parts only: "missing" then "b" gives plain "Second".
    const std::pair<Notice, std::string> cases[] = {
        {Notice{{{"a", ""}}}, "First"},
        {Notice{{{"a", "disk full"}}}, "First: disk full"},
        {Notice{{{"a", "1"}, {"b", "x, y"}}}, "First: 1 \xC2\xB7 Second: x, y"},
        {Notice{{{"missing", "disk full"}}}, ""},
        {Notice{{{"missing", "1"}, {"b", ""}}}, "Second"},
        {Notice{}, ""},
        {Notice{{{"in", "12.5 W"}}}, "Draining 12.5 W: too much"},
        {Notice{{{"a", "1"}, {"in", "3.0 W"}}}, "First: 1 \xC2\xB7 Draining 3.0 W: too much"},
    };
    for (const auto& [notice, text] : cases) EXPECT_EQ(noticeText(notice, texts), text) << text;
}

}  // namespace
}  // namespace quorvane
