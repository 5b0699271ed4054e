// The journal's times as the check reads them for --newer-than: the one form the journal writes,
// every day of the calendar, and the way back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "check/run_age.h"

namespace sc::check {
namespace {

constexpr std::int64_t ms_per_day = 86400000;

TEST(RunAge, TimesInTheJournalsFormAndNoOther) {
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"1601-01-01T00:00:00.000Z", 0},
        {"1601-01-01T00:00:00.001Z", 1},
        {"1601-01-02T00:00:00.000Z", ms_per_day},
        {"1970-01-01T00:00:00.000Z", 11644473600000},
        {"2026-12-13T09:05:03.123Z", 13441626303123},
        {"2024-02-29T23:59:59.999Z", 13353724799999},
        {"9999-12-31T23:59:59.999Z", 265046774399999},
        {"2025-02-29T00:00:00.000Z", std::nullopt},  // no leap year
        {"1900-02-29T00:00:00.000Z", std::nullopt},
        {"2026-13-01T00:00:00.000Z", std::nullopt},
        {"2026-00-01T00:00:00.000Z", std::nullopt},
        {"2026-04-31T00:00:00.000Z", std::nullopt},
        {"2026-12-00T00:00:00.000Z", std::nullopt},
        {"2026-12-13T24:00:00.000Z", std::nullopt},
        {"2026-12-13T09:60:00.000Z", std::nullopt},
        {"2026-12-13T09:05:60.000Z", std::nullopt},
        {"1600-12-31T23:59:59.999Z", std::nullopt},
        {"2026-12-13T09:05:03.123", std::nullopt},
        {"2026-12-13T09:05:03Z", std::nullopt},
        {"2026-12-13 09:05:03.123Z", std::nullopt},
        {"2026-12-13T09:05:03.123+00:00", std::nullopt},
        {"2026-12-13T09:05:03.1a3Z", std::nullopt},
        {"+026-12-13T09:05:03.123Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(journal_time_ms(c.text), c.ms) << c.text;
}

// Every day of one whole cycle of the Gregorian calendar (400 years, which hold every case of its
// leap rule), at its first and last millisecond, there and back: the two directions agree, and
// each day follows the one before.
TEST(RunAge, EveryDayOfAWholeCycleThereAndBack) {
    std::int64_t day = *journal_time_ms("2000-01-01T00:00:00.000Z") / ms_per_day;
    const std::int64_t first = day;
    for (int year = 2000; year < 2400; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int d = 1; d <= 31; ++d) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00:00.000Z", year, month, d);
                std::optional<std::int64_t> ms = journal_time_ms(text);
                if (!ms) continue;
                ASSERT_EQ(*ms, day * ms_per_day) << text;
                ASSERT_EQ(journal_time_text(*ms), text);
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT23:59:59.999Z", year, month, d);
                ASSERT_EQ(journal_time_ms(text), (day + 1) * ms_per_day - 1) << text;
                ASSERT_EQ(journal_time_text((day + 1) * ms_per_day - 1), text);
                ++day;
            }
    EXPECT_EQ(day - first, 146097);  // the days of 400 years
}

}  // namespace
}  // namespace sc::check
