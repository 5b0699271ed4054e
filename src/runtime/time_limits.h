// Time limits: SETCONTROL_STEP_LIMIT bounds each copy, program and reply command, and
// SETCONTROL_RUN_LIMIT the whole run, pauses included; each a whole number of seconds. With a
// limit set, every child runs in one job of the controller's (kill-on-close), so a limit stop,
// or any end of the controller, ends everything the run started. Without either variable
// nothing here makes an OS call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/handle.h"
#include "runtime/limit_kind.h"

namespace sc::runtime {

struct time_limits {
    std::uint32_t step_seconds = 0;  // 0: no limit
    std::uint32_t run_seconds = 0;
    std::uint64_t run_started = 0;   // tick count at start-up, with a run limit
    std::uint64_t step_started = 0;  // tick count when the current step began, with any limit
    platform::handle job = platform::no_handle;

    bool on() const { return step_seconds != 0 || run_seconds != 0; }
};
// The process's limits, kept in the process state.
time_limits& limits();

// The largest limit: its milliseconds still fit a finite wait.
inline constexpr std::uint32_t longest_limit_seconds = 4294967;

// A variable's value as a limit: a whole number of seconds from 1 to longest_limit_seconds,
// nothing else (no sign, blank or other character).
std::optional<std::uint32_t> parse_limit(std::string_view value);

// Reads both variables from the environment table and, when either is set, makes the job. A
// wrong value, or a job that cannot be had, ends the process with refused_status and one line
// on standard error, before anything is run.
void init_time_limits();

// Notes the start of a step, for the time it had run when a limit stops it.
void note_step_start();
// How long the next wait may last, and which limit bounds it: wait_forever and none without
// limits. A run whose time is already up gets 0.
std::uint32_t wait_allowance(limit_kind& bound);
// The milliseconds left of the run limit (wait_forever without one).
std::uint32_t run_time_left();
// Milliseconds since the current step began.
std::uint64_t step_ms();
// The seconds of a limit.
std::uint32_t limit_seconds(limit_kind kind);

}  // namespace sc::runtime
