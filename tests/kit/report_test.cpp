// The report's lines naming the run, kit/report.cpp, on the fake machine (win32_fake.h) with a
// fixed instant and a zone away from UTC: the UTC line is the instant in UTC and the local line
// the same instant in the machine's zone, each to the second. The end-to-end tests mask both
// lines and run where the zone is UTC, so they cannot tell the two apart.
#include <gtest/gtest.h>

#include <string>

#include "report.h"
#include "win32_fake.h"

namespace sc::kit {
namespace {

SYSTEMTIME instant(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = 999;  // never rounds a second up
    return t;
}

TEST(KitReport, NamesTheStartInUtcAndInTheMachinesZone) {
    struct row {
        SYSTEMTIME utc;
        int zone_minutes;
        const char* lines;
    };
    const row rows[] = {
        {instant(2026, 3, 1, 23, 45, 6), 330,
         "Started (UTC): 2026-03-01 23:45:06\r\nStarted (local time): 2026-03-02 05:15:06\r\n"},
        {instant(2026, 3, 10, 2, 5, 9), -300,
         "Started (UTC): 2026-03-10 02:05:09\r\nStarted (local time): 2026-03-09 21:05:09\r\n"},
        {instant(2026, 11, 30, 12, 0, 0), 60,
         "Started (UTC): 2026-11-30 12:00:00\r\nStarted (local time): 2026-11-30 13:00:00\r\n"},
        {instant(2027, 1, 2, 7, 8, 59), 0,
         "Started (UTC): 2027-01-02 07:08:59\r\nStarted (local time): 2027-01-02 07:08:59\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.lines);
        kit_fake::reset_machine();
        kit_fake::the_machine().utc = r.utc;
        kit_fake::the_machine().zone_minutes = r.zone_minutes;
        EXPECT_EQ(run_lines(started_now(), "--only quiet_1_sets"),
                  std::string(r.lines) +
                      "Computer: KITHOST\r\nUser: operator\r\nElevated: no\r\nOptions: --only quiet_1_sets\r\n");
    }
}

TEST(KitReport, SaysWhetherTheKitRanElevatedAndOptionsNoneWhenNoneWereGiven) {
    kit_fake::reset_machine();
    kit_fake::the_machine().utc = instant(2026, 3, 1, 8, 0, 0);
    kit_fake::the_machine().zone_minutes = 120;
    kit_fake::the_machine().elevated = 1;
    EXPECT_EQ(run_lines(started_now(), ""),
              "Started (UTC): 2026-03-01 08:00:00\r\nStarted (local time): 2026-03-01 10:00:00\r\n"
              "Computer: KITHOST\r\nUser: operator\r\nElevated: yes\r\nOptions: (none)\r\n");
}

}  // namespace
}  // namespace sc::kit
