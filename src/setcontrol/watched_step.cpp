#include "setcontrol/watched_step.h"

#include <cstring>

#include "platform/journal_calls.h"
#include "runners/command_runner.h"
#include "runners/program_runner.h"
#include "runners/run_journal.h"
#include "runtime/last_start.h"
#include "runtime/strict_mode.h"

namespace sc::setcontrol {
namespace {

step_outcome outcome_of_last_start(const runtime::set_label& set, std::string_view step, bool command,
                                   std::string_view subject) {
    const runtime::start_record& r = runtime::last_start();
    step_outcome o;
    o.set = set;
    o.step = step;
    o.command = command;
    o.subject = subject;
    o.started = r.started;
    o.ended = r.ended;
    o.exit_code = r.exit_code;
    if (!r.ended) o.os_error = runtime::last_error_state().os_error;
    return o;
}

platform::file_stamp stamp_of(const char* name) {
    platform::file_stamp stamp;
    platform::get_file_stamp(name, stamp);  // a file that cannot be asked about counts as not there
    return stamp;
}

output_state compare(const platform::file_stamp& before, const platform::file_stamp& after) {
    if (!after.exists) return output_state::missing;
    return before == after ? output_state::unchanged : output_state::written;
}

std::string_view output_word(output_state s) {
    switch (s) {
        case output_state::written: return "written";
        case output_state::unchanged: return "unchanged";
        case output_state::missing: return "missing";
        case output_state::not_watched: break;
    }
    return {};
}

}  // namespace

step_outcome run_copy(const runtime::set_label& set, std::string_view role, std::string_view command,
                      std::int32_t& command_status) {
    const std::uint64_t started_at = runtime::journal_ticks();
    command_status = runners::run_command(command);
    runners::journal_command(set, role, command, started_at);
    return outcome_of_last_start(set, role, true, command);
}

step_outcome run_step_program(const runtime::set_label& set, std::string_view step, std::string_view program,
                              std::string_view arguments, std::int16_t& run_status, std::string_view output_file) {
    const bool watch = !output_file.empty() && (runtime::journal_on() || runtime::strict_mode());
    // The file name is one of the sequence's constants; it fits with room for its zero byte.
    char output_name[64] = {};
    platform::file_stamp before;
    if (watch) {
        std::memcpy(output_name, output_file.data(), std::min(output_file.size(), sizeof output_name - 1));
        before = stamp_of(output_name);
    }
    const std::uint64_t started_at = runtime::journal_ticks();
    run_status = runners::run_program(program, arguments);
    output_state output = watch ? compare(before, stamp_of(output_name)) : output_state::not_watched;
    runners::journal_program(set, program, arguments, run_status, started_at, output_word(output));

    const runtime::start_record& r = runtime::last_start();
    step_outcome o = outcome_of_last_start(set, step, false, r.tried ? r.application_name() : program);
    o.output = output;
    return o;
}

}  // namespace sc::setcontrol
