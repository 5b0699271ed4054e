// The verdicts on a run's journal, in one table: the number the check exits with and names on its
// last line ("verdict N: ..."), the short name the code uses, and the meaning its usage gives.
// Everything that prints or returns a verdict reads this table; the scheduler files and the
// operators' guide are checked against it (tests/release/check_examples.py, check_docs.py), which
// read it from this file: keep one enumerator and one row per verdict, in this form.
#pragma once

#include <string_view>

namespace sc::check {

enum class verdict : int {
    good_run = 0,
    run_time_error = 1,
    calculation_not_started = 2,
    crash_or_other_end = 3,
    results_suspect = 5,
    limit_stop = 6,
};

struct verdict_row {
    verdict which;
    std::string_view meaning;  // as the usage says it, and where the verdict's line starts with it
};

inline constexpr verdict_row verdict_table[] = {
    {verdict::good_run, "good run"},
    {verdict::run_time_error, "run-time error"},
    {verdict::calculation_not_started, "a calculation could not be started"},
    {verdict::crash_or_other_end, "crash or any other end"},
    {verdict::results_suspect, "results suspect"},
    {verdict::limit_stop, "limit stop"},
};

constexpr int number_of(verdict v) { return static_cast<int>(v); }

// The row's meaning; the table holds every verdict.
constexpr std::string_view meaning_of(verdict v) {
    for (const verdict_row& row : verdict_table)
        if (row.which == v) return row.meaning;
    return {};
}

}  // namespace sc::check
