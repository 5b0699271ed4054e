// The exit statuses the controller chooses itself, besides a program's own end (0, a run-time
// error's 1, a start-up report's 255, -1 and exception codes).
#pragma once

namespace sc::runtime {

// Strict mode stopped the run at a step whose results cannot be the set's own.
inline constexpr unsigned strict_stop_status = 3;
// Nothing was run: a time limit's value is wrong, the job it needs cannot be had, or strict mode
// finds no journal to write.
inline constexpr unsigned refused_status = 4;
// A step or the whole run passed its time limit; everything the run started has been ended.
inline constexpr unsigned limit_stop_status = 6;

}  // namespace sc::runtime
