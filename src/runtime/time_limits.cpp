/*
 * Reads both limit variables once at start-up and makes the job when either is set. After that it
 * answers the runners: how long the next wait may last and which limit bounds it, how long the
 * step has run, and a limit's seconds. Any wrong setting ends the process before a step runs.
 */
#include "runtime/time_limits.h"

#include <algorithm>

#include "platform/jobs.h"
#include "platform/journal_calls.h"
#include "platform/processes.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/exit_statuses.h"
#include "runtime/report_line.h"

namespace sc::runtime {
namespace {

constexpr std::string_view step_variable = "SETCONTROL_STEP_LIMIT";
constexpr std::string_view run_variable = "SETCONTROL_RUN_LIMIT";

// Every refusal ends with the same trailer and CR LF, and the process ends at once with
// refused_status.
[[noreturn]] void refuse(report_line& line) {
    line << "; nothing was run\r\n";
    line.write();
    end_process_at_once(refused_status);
}

// The variable's limit in seconds, 0 when it is not set; a wrong value refuses the run.
std::uint32_t read_limit(std::string_view variable) {
    std::optional<std::string_view> value = find_environment_value(variable);
    if (!value) return 0;
    if (std::optional<std::uint32_t> seconds = parse_limit(*value)) return *seconds;
    report_line line;
    // At most 200 characters of the value are echoed, so the line stays well inside the report's
    // 1024 bytes.
    line << variable << "=" << value->substr(0, 200) << " is not a whole number of seconds from 1 to "
         << longest_limit_seconds;
    refuse(line);
}

// This cannot overflow: 4294967 s gives 4294967000 ms, which is below 2^32.
std::uint32_t ms_of(std::uint32_t seconds) { return seconds * 1000u; }

}  // namespace

std::optional<std::uint32_t> parse_limit(std::string_view value) {
    // More than 7 characters is refused first, so the sum stays under 10^7; "90" gives 90, while
    // "0" and "4294968" fail the range check.
    if (value.empty() || value.size() > 7) return std::nullopt;
    std::uint32_t seconds = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (seconds == 0 || seconds > longest_limit_seconds) return std::nullopt;
    return seconds;
}

void init_time_limits() {
    time_limits& l = limits();
    l.step_seconds = read_limit(step_variable);
    l.run_seconds = read_limit(run_variable);
    if (!l.on()) return;
    l.job = platform::create_owning_job();
    if (l.job == platform::no_handle) {
        const std::uint32_t error = platform::last_error();
        report_line line;
        // Names whichever variable is set, or the step one when both are.
        line << (l.step_seconds ? step_variable : run_variable)
             << " is set, but the job that ends a stopped run's processes cannot be made (error " << error << ")";
        refuse(line);
    }
    if (l.run_seconds) l.run_started = platform::get_tick_ms();
}

void note_step_start() {
    if (limits().on()) limits().step_started = platform::get_tick_ms();
}

std::uint32_t run_time_left() {
    const time_limits& l = limits();
    if (!l.run_seconds) return platform::wait_forever;
    const std::uint64_t spent = platform::get_tick_ms() - l.run_started;
    // Once the time spent reaches the limit the answer is 0, with no wrap-around; a 60 s limit
    // with 59500 ms spent leaves 500.
    return spent >= ms_of(l.run_seconds) ? 0 : static_cast<std::uint32_t>(ms_of(l.run_seconds) - spent);
}

std::uint32_t wait_allowance(limit_kind& bound) {
    const time_limits& l = limits();
    bound = limit_kind::none;
    if (!l.on()) return platform::wait_forever;
    std::uint32_t allowance = platform::wait_forever;
    if (l.step_seconds) {
        allowance = ms_of(l.step_seconds);
        bound = limit_kind::step;
    }
    if (l.run_seconds) {
        const std::uint32_t left = run_time_left();
        // The earlier deadline decides; on a tie the step limit names it.
        if (left < allowance) {
            allowance = left;
            bound = limit_kind::run;
        }
    }
    return allowance;
}

std::uint64_t step_ms() { return platform::get_tick_ms() - limits().step_started; }

std::uint32_t limit_seconds(limit_kind kind) {
    switch (kind) {
        case limit_kind::step: return limits().step_seconds;
        case limit_kind::run: return limits().run_seconds;
        case limit_kind::none: break;
    }
    return 0;
}

}  // namespace sc::runtime
