#include <gtest/gtest.h>

#include "Translations/Notice.hpp"

namespace quorvane {
namespace {

TEST(NoticeText, ShowsEachKnownPartWithItsDetailAndNothingForAMissingKey) {
    const TranslationTable texts({{"a", "First"}, {"b", "Second"}});
    const std::pair<Notice, std::string> cases[] = {
        {Notice{{{"a", ""}}}, "First"},
        {Notice{{{"a", "disk full"}}}, "First: disk full"},
        {Notice{{{"a", "1"}, {"b", "x, y"}}}, "First: 1 \xC2\xB7 Second: x, y"},
        {Notice{{{"missing", "disk full"}}}, ""},
        {Notice{{{"missing", "1"}, {"b", ""}}}, "Second"},
        {Notice{}, ""},
    };
    for (const auto& [notice, text] : cases) EXPECT_EQ(noticeText(notice, texts), text) << text;
}

}  // namespace
}  // namespace quorvane
