// The kit's report, setcontrol-accept-report.txt: what it says about its own run, so that a report
// sent back tells which run, on which machine, by whom and how it was asked for (one a reader can
// tell from an older one), and what each failed case saw.
#pragma once

#include <windows.h>

#include <string>

#include "case_outcome.h"

namespace sc::kit {

extern const char* const report_name;  // "setcontrol-accept-report.txt"

// When the run started, UTC and the machine's local time, as "YYYY-MM-DD hh:mm:ss".
struct run_start {
    SYSTEMTIME utc{}, local{};
    ULONGLONG ticks = 0;  // GetTickCount64 at the start, for the run time
};
run_start started_now();

// Seconds since `from` with one decimal, "12.3 s".
std::string seconds_since(ULONGLONG from);

// The lines naming the run: its start (UTC and local), computer, user and whether elevated, and
// the options exactly as given.
std::string run_lines(const run_start& start, const std::string& options);

// "Cases run: 54 of 54" or, for --only, "Cases run: 2 of 54 (a partial run: --only; not an
// acceptance of the machine)".
std::string cases_line(std::size_t run, std::size_t known, bool partial);

// What a failed run saw: the processes against the starts logged, each difference with its
// first offset and both byte strings escaped, and the controller's journal when it kept one.
std::string failure_details(const case_outcome& result);

}  // namespace sc::kit
