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

// Run times in tenths of a second, rounded half up, over the edges of a tenth and a second.
TEST(KitReport, RunTimesAreRoundedToATenthOfASecond) {
    const struct {
        ULONGLONG from, now;
        const char* text;
    } rows[] = {
        {0, 0, "0.0 s"},          {0, 49, "0.0 s"},         {0, 50, "0.1 s"},
        {1000, 1949, "0.9 s"},    {1000, 1950, "1.0 s"},    {5000, 6999, "2.0 s"},
        {7, 123456 + 7, "123.5 s"}, {0, 86400000, "86400.0 s"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        kit_fake::reset_machine();
        kit_fake::the_machine().ticks = r.now;
        EXPECT_EQ(seconds_since(r.from), r.text);
    }
}

// A failed case's details: each difference with the offset of its first differing byte, both
// texts with every byte that is not printable ASCII escaped, and the case's journal indented.
TEST(KitReport, AFailedCaseShowsEachDifferenceEscapedAndItsJournal) {
    case_outcome result;
    result.processes = 3;
    result.starts_logged = 2;
    result.differences = {
        {"standard output", "ab\r\n", "ab"},
        {"standard error", "x", "xy"},
        {"exit status", "0", "1"},
        {"bytes", std::string("\\\t\x1F \x7E\x7F\x80\xFF\0", 9), std::string("\\\t\x1F \x7E\x7F", 6)},
    };
    result.journal = "{\"event\":\"start\"}\n{\"event\":\"end\"}\r\n{\"cut";
    EXPECT_EQ(failure_details(result),
              "  processes in the case's job: 3 (the controller and the programs it started); starts the stand-ins "
              "logged: 2\r\n"
              "  standard output: first difference at offset 2\r\n"
              "    expected: ab\\r\\n\r\n"
              "    actual:   ab\r\n"
              "  standard error: first difference at offset 1\r\n"
              "    expected: x\r\n"
              "    actual:   xy\r\n"
              "  exit status: first difference at offset 0\r\n"
              "    expected: 0\r\n"
              "    actual:   1\r\n"
              "  bytes: first difference at offset 6\r\n"
              "    expected: \\\\\\t\\x1f ~\\x7f\\x80\\xff\\x00\r\n"
              "    actual:   \\\\\\t\\x1f ~\\x7f\r\n"
              "  the controller's journal of this run:\r\n"
              "    {\"event\":\"start\"}\r\n"
              "    {\"event\":\"end\"}\r\n"
              "    {\"cut\r\n");

    case_outcome not_run;
    not_run.trouble = "C:\\KVRA could not be made (error 5)";
    EXPECT_EQ(failure_details(not_run), "  not run: C:\\KVRA could not be made (error 5)\r\n");
}

}  // namespace
}  // namespace sc::kit
