/*
 * Converts journal timestamps to and from milliseconds since 1601-01-01 and uses them to judge
 * whether a journal's last run is newer than a file. Parsing checks the fixed form byte by byte,
 * validates the ranges, and counts days with a civil-calendar formula shifted by the 1601-to-1970
 * gap. Printing runs the inverse. age_problem reads the file's last-write stamp, turns file-time
 * units into milliseconds and compares the result with the run's recorded start.
 */
#include "check/run_age.h"

#include "platform/handle.h"
#include "platform/journal_calls.h"

namespace sc::check {
namespace {

constexpr std::int64_t ms_per_day = 86400000;
constexpr std::int64_t filetime_units_per_ms = 10000;
// Days from 1601-01-01 to 1970-01-01, where the day count below starts.
constexpr std::int64_t days_1601_to_1970 = 134774;

// Days since 1970-01-01 of a date of the Gregorian calendar (valid for any year from 1).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of the shifted year, and eras
    // are 400-year cycles of 146097 days. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct civil_date {
    std::int64_t year;
    unsigned month, day;
};

// Inverse of days_from_civil, so day 0 gives 1970-01-01; months 11 and 12 of the March-based year
// are January and February of the next calendar year, hence the m <= 2 increment.
civil_date civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The digits at `at`, `count` of them, as a number; nothing when one is no digit.
std::optional<unsigned> digits(std::string_view text, std::size_t at, std::size_t count) {
    unsigned value = 0;
    // Callers must keep at + count within text; journal_time_ms does so by checking the length
    // first.
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

bool days_fit(unsigned year, unsigned month, unsigned day) {
    constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Needs month in 1 to 12; journal_time_ms tests that earlier in the same condition, and
    // short-circuiting keeps lengths from being indexed out of range.
    return day >= 1 && day <= lengths[month - 1] + (month == 2 && leap);
}

std::string padded(std::int64_t value, int width) {
    std::string text = std::to_string(value);
    // Zeros are only added on the left; a longer value is kept whole.
    return std::string(text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0, '0') + text;
}

}  // namespace

std::optional<std::int64_t> journal_time_ms(std::string_view text) {
    // 2026-12-13T09:30:15.250Z: every separator in its place, every other byte a digit.
    constexpr std::string_view form = "0000-00-00T00:00:00.000Z";
    if (text.size() != form.size()) return std::nullopt;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (form[i] != '0' && text[i] != form[i]) return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const auto ms = digits(text, 20, 3);
    if (!year || !month || !day || !hour || !minute || !second || !ms) return std::nullopt;
    // Years before 1601 are refused, so the day count is never negative; a second of 60 is refused
    // too.
    if (*year < 1601 || *month < 1 || *month > 12 || !days_fit(*year, *month, *day) || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    const std::int64_t days = days_from_civil(*year, *month, *day) + days_1601_to_1970;
    // For "1970-01-01T00:00:00.000Z", days is 134774 and the result is 134774 × 86400000 =
    // 11644473600000.
    return days * ms_per_day + ((*hour * 60 + *minute) * 60 + *second) * std::int64_t{1000} + *ms;
}

std::string journal_time_text(std::int64_t ms) {
    const civil_date date = civil_from_days(ms / ms_per_day - days_1601_to_1970);
    // For example, 34215250 ms into a day prints as 09:30:15.250.
    const std::int64_t in_day = ms % ms_per_day;
    return padded(date.year, 4) + "-" + padded(date.month, 2) + "-" + padded(date.day, 2) + "T" +
           padded(in_day / 3600000, 2) + ":" + padded(in_day / 60000 % 60, 2) + ":" + padded(in_day / 1000 % 60, 2) +
           "." + padded(in_day % 1000, 3) + "Z";
}

std::optional<std::string> age_problem(const run_story& story, const std::string& file) {
    const std::string unknown = "whether the journal's last run is newer than " + file + " is not known: ";
    platform::file_stamp stamp;
    // The stamp is read first, so a file that cannot be looked at is reported even when the
    // journal also lacks a start.
    if (!platform::get_file_stamp(file.c_str(), stamp))
        return unknown + file + " cannot be looked at (error " + std::to_string(platform::last_error()) + ")";
    if (!story.start) return unknown + "the start of the run is not recorded";
    const std::optional<std::int64_t> started = story.start->time ? journal_time_ms(*story.start->time) : std::nullopt;
    if (!started) return unknown + "its start line gives no time";
    // Dividing truncates file-time units to whole milliseconds, the journal's precision, so a
    // start in the same millisecond as the write counts as newer.
    const std::int64_t written = static_cast<std::int64_t>(stamp.last_write / filetime_units_per_ms);
    if (*started >= written) return std::nullopt;
    return "the journal's last run is older than " + file + ": it started " + *story.start->time +
           ", before that file was last written (" + journal_time_text(written) + ")";
}

}  // namespace sc::check
