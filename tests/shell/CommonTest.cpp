/*
 * Checks the dated line text, the UTF-8 decoder, the periodic loop and the removal of leftover
 * temporary files. The loop tests use real threads and the real clock: the tick writes an atomic
 * on the loop's thread while the test polls it. That atomic is declared before the loop, so it
 * outlives the loop that refers to it. The polls have deadlines, so a loop that does not tick
 * fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "Common/LoggedStop.hpp"
#include "Common/LeftoverTempFiles.hpp"
#include "Common/PeriodicLoop.hpp"
#include "Shared/Utf8.hpp"
#include "support/FakePlatform.hpp"

namespace quorvane {
namespace {

using namespace std::chrono_literals;

TEST(DatedLine, PadsDateAndTimeAndEndsTheLine) {
    std::tm t{};
    // `tm` counts years from 1900 and months from 0, so the 127 and 0 stored here must print as
    // 2027/01.
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 3;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 6;
    EXPECT_EQ(datedLine(t, "Falha ao cirar o arquivo x"), "2027/01/03 04:05:06 Falha ao cirar o arquivo x\n");
}

// A length of 0 means the bytes must be refused, and the code point is then not compared.
struct Utf8Case {
    std::string_view bytes;
    char32_t codePoint;
    std::size_t length;
};

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, ReadsTheFirstSequenceOrRefusesIt) {
    const Utf8Sequence sequence = decodeUtf8(GetParam().bytes, 0);
    EXPECT_EQ(sequence.length, GetParam().length);
    if (GetParam().length != 0) {
        EXPECT_EQ(sequence.codePoint, GetParam().codePoint);
    }
}

// The pairs sit on both sides of a limit: E0 A0 80 is U+0800, the first code point that needs
// three bytes, while E0 9F BF would give U+07FF, which fits in two.
INSTANTIATE_TEST_SUITE_P(Sequences, DecodeUtf8,
                         ::testing::Values(Utf8Case{"a", U'a', 1}, Utf8Case{"\xC3\xA9", U'\u00E9', 2},
                                           Utf8Case{"\xE0\xA0\x80", U'\u0800', 3},
                                           Utf8Case{"\xED\x9F\xBF", U'\uD7FF', 3},
                                           Utf8Case{"\xF0\x9F\x8E\xAE", U'\U0001F3AE', 4},
                                           Utf8Case{"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
                                           Utf8Case{"\x80", 0, 0},              // a continuation byte alone
                                           Utf8Case{"\xC0\xAF", 0, 0},          // overlong two-byte form
                                           Utf8Case{"\xE0\x9F\xBF", 0, 0},      // overlong three-byte form
                                           Utf8Case{"\xED\xA0\x80", 0, 0},      // a surrogate
                                           Utf8Case{"\xF0\x8F\xBF\xBF", 0, 0},  // overlong four-byte form
                                           Utf8Case{"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
                                           Utf8Case{"\xE2\x82", 0, 0},          // cut short by the end of the text
                                           Utf8Case{"\xC3(", 0, 0}));  // cut short by a byte that does not continue

TEST(PeriodicLoop, FirstTickComesAtOnceAndStopEndsTheSleep) {
    std::atomic<int> ticks{0};
    auto started = std::chrono::steady_clock::now();
    {
        // With a 10 s period a second tick cannot come within the 2 s the test allows, so a count
        // of 1 proves that the first tick did not wait for a period.
        PeriodicLoop loop(10s, [&] {
            ++ticks;
            return true;
        });
        while (ticks.load() == 0 && std::chrono::steady_clock::now() - started < 2s) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(ticks.load(), 1);
    }  // the destructor must not wait out the 10 s period
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(ticks.load(), 1);
}

TEST(PeriodicLoop, ExternalStopEndsTheLoop) {
    std::stop_source external;
    std::atomic<int> ticks{0};
    PeriodicLoop loop(
        5ms,
        [&] {
            ++ticks;
            return true;
        },
        external.get_token());
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (ticks.load() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    external.request_stop();
    // The first pause lets a tick already running finish before the count is sampled. The second
    // spans ten 5 ms periods, in which a loop still alive would raise it.
    std::this_thread::sleep_for(50ms);
    int afterStop = ticks.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(afterStop, 3);
    EXPECT_EQ(ticks.load(), afterStop);
}

TEST(PeriodicLoop, AFirstDelayHoldsTheFirstTickAndAStopEndsIt) {
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> tickedAt{0};
    const auto made = Clock::now();
    {
        PeriodicLoop loop(
            1h,
            [&] {
                // Zero stands for "no tick yet", so the time is stored as the clock's count since
                // `made`.
                tickedAt = (Clock::now() - made).count();
                return true;
            },
            {}, 50ms);
        const auto deadline = made + 10s;
        while (tickedAt.load() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
        ASSERT_NE(tickedAt.load(), 0);
        EXPECT_GE(Clock::duration(tickedAt.load()), 50ms);
    }
    tickedAt = 0;
    {
        PeriodicLoop loop(
            1h, [&] { return bool(tickedAt = 1); }, {}, 1h);
    }  // the destructor must not wait out the first delay
    EXPECT_EQ(tickedAt.load(), 0);
}

TEST(PeriodicLoop, TickReturningFalseEndsTheLoop) {
    std::atomic<int> ticks{0};
    // The first tick makes the count 1 and returns true; the second makes it 2 and returns false,
    // which must be the last.
    PeriodicLoop loop(1ms, [&] { return ++ticks < 2; });
    // A loaded machine may take long for the two ticks; once both came, a loop that went on
    // would tick again within a few of its 1 ms periods.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ticks.load() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(ticks.load(), 2);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), 2);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

TEST(LeftoverTempFiles, EveryFolderGivenIsCleanedAndAFailureIsPrintedWithoutStopping) {
    testing::FakePlatform fp;
    // The failing folder stands in the middle, so the third one shows that the work goes on after
    // the error.
    fp.files.unwritable["logs"] = "opendir logs: permission denied";
    const std::vector<std::string> folders{"src/Configurations", "logs", "src/Translations"};
    removeLeftoverTempFiles(fp.ports(), folders);
    EXPECT_EQ(fp.files.cleanedFolders, folders);
    EXPECT_EQ(fp.console.outText(), "Erro ao remover arquivos temporários: opendir logs: permission denied\n");
}

}  // namespace
}  // namespace quorvane
