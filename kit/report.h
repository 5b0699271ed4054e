// What the kit's report says about its own run, so that a report sent back tells which run, on
// which machine, by whom and how it was asked for: one a reader can tell from an older one.
#pragma once

#include <windows.h>

#include <string>

namespace sc::kit {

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

}  // namespace sc::kit
