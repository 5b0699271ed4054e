/*
 * Runs one copy command or step program and fills a step record with its set, step and subject.
 * Each run marks its step's start, is timed in journal ticks, passes its record to stop_if_limited
 * and is journaled. For a program given an output file, the file's stamp is taken before and after
 * the run while the journal or strict mode is on. The comparison of the two stamps becomes the
 * record's output state.
 */
#include "setcontrol/watched_step.h"

#include <algorithm>
#include <cstring>

#include "platform/journal_calls.h"
#include "runners/command_runner.h"
#include "runners/limit_stop.h"
#include "runners/program_runner.h"
#include "runners/run_journal.h"
#include "runtime/strict_mode.h"

namespace sc::setcontrol {
namespace {

platform::file_stamp stamp_of(const char* name) {
    platform::file_stamp stamp;
    platform::get_file_stamp(name, stamp);  // a file that cannot be asked about counts as not there
    return stamp;
}

// A file absent after the run is missing whatever it was before. Otherwise equal stamps mean
// unchanged, as for a file present before and after with the same stamp.
runners::output_state compare(const platform::file_stamp& before, const platform::file_stamp& after) {
    if (!after.exists) return runners::output_state::missing;
    return before == after ? runners::output_state::unchanged : runners::output_state::written;
}

runners::step_record step_of(const runtime::set_label& set, std::string_view step, bool command,
                             std::string_view subject) {
    runners::step_record s;
    s.set = set;
    s.step = step;
    s.command = command;
    s.subject = subject;
    return s;
}

}  // namespace

runners::step_record run_copy(const runtime::set_label& set, std::string_view role, std::string_view command,
                              std::int32_t& command_status) {
    runners::step_record s = step_of(set, role, true, command);
    runners::begin_step(s);
    const std::uint64_t started_at = runtime::journal_ticks();
    command_status = runners::run_command(command, s.start);
    runners::stop_if_limited(s);
    s.status = command_status;
    s.ms = runtime::journal_ticks() - started_at;
    runners::journal_step(s);
    return s;
}

runners::step_record run_step_program(const runtime::set_label& set, std::string_view step,
                                      std::string_view program, std::string_view arguments,
                                      std::int16_t& run_status, std::string_view output_file) {
    runners::step_record s = step_of(set, step, false, program);
    s.arguments = arguments;
    // Without the journal and strict mode nothing reads the output state, so no stamp is taken and
    // no extra file call is made.
    const bool watch = !output_file.empty() && (runtime::journal_on() || runtime::strict_mode());
    // The file name is one of the sequence's constants; it fits with room for its zero byte.
    char output_name[64] = {};
    platform::file_stamp before;
    if (watch) {
        // At most 63 bytes are copied, so the array's last byte stays zero and ends the name for
        // the stamp calls.
        std::memcpy(output_name, output_file.data(), std::min(output_file.size(), sizeof output_name - 1));
        before = stamp_of(output_name);
    }
    runners::begin_step(s);
    const std::uint64_t started_at = runtime::journal_ticks();
    run_status = runners::run_program(program, arguments, s.start);
    runners::stop_if_limited(s);
    s.status = run_status;
    if (watch) s.output = compare(before, stamp_of(output_name));
    s.ms = runtime::journal_ticks() - started_at;
    runners::journal_step(s);
    return s;
}

}  // namespace sc::setcontrol
