// The fatal start-up report: what the process says when start-up cannot get the memory for one of
// its tables, before any unit exists.
#pragma once

namespace sc::runtime {

// Start-up failure numbers: the tables start-up cannot do without.
inline constexpr int no_space_for_environment = 9;
inline constexpr int no_space_for_exit_table = 24;
inline constexpr int no_space_for_descriptors = 27;

// Writes CR LF, "runtime error " and the message of `n` to standard error and ends the process
// at once with status 255: no exit routine runs.
[[noreturn]] void fatal_start_up_report(int n);

}  // namespace sc::runtime
