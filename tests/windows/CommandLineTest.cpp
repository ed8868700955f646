/*
 * Compares quoteArgument with a table of arguments and their exact quoted text, then checks that
 * buildCommandLine joins a program and its arguments in that form.
 */
#include <gtest/gtest.h>

#include "Platform/Windows/CommandLine.hpp"

namespace quorvane::windows {
namespace {

struct QuoteCase {
    const char* argument;
    const char* quoted;
};

class QuoteArgument : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgument, FollowsTheRulesCommandLineToArgvReads) {
    EXPECT_EQ(quoteArgument(GetParam().argument), GetParam().quoted) << GetParam().argument;
}

// Backslashes are doubled only where a quote follows. In a\"b the one backslash becomes two and a
// third escapes the quote, while a\\b c keeps its two. A backslash at the end is doubled only if
// the argument gets quotes, as it would otherwise escape the closing one.
INSTANTIATE_TEST_SUITE_P(Table, QuoteArgument,
                         ::testing::Values(QuoteCase{"/F", "/F"}, QuoteCase{"Overlay.exe", "Overlay.exe"},
                                           QuoteCase{"", "\"\""}, QuoteCase{"two words", "\"two words\""},
                                           QuoteCase{"tab\there", "\"tab\there\""},
                                           QuoteCase{"say \"hi\"", "\"say \\\"hi\\\"\""},
                                           QuoteCase{"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
                                           QuoteCase{"C:\\no\\blanks\\", "C:\\no\\blanks\\"},
                                           QuoteCase{"a\\\"b", "\"a\\\\\\\"b\""}, QuoteCase{"a\\\\b c", "\"a\\\\b c\""},
                                           QuoteCase{"\"", "\"\\\"\""}, QuoteCase{"ção e ñ", "\"ção e ñ\""}));

TEST(CommandLine, QuotesTheProgramAndJoinsTheArgumentsWithBlanks) {
    EXPECT_EQ(buildCommandLine("C:\\Program Files\\Quorvane\\quorvane.exe", {"/F", "two words", ""}),
              "\"C:\\Program Files\\Quorvane\\quorvane.exe\" /F \"two words\" \"\"");
    // The program is quoted even without a blank in it, unlike an argument such as Overlay.exe.
    EXPECT_EQ(buildCommandLine("taskkill", {}), "\"taskkill\"");
}

}  // namespace
}  // namespace quorvane::windows
