// The sequence's commands and programs run with the evidence around them: each run leaves its
// journal line and, for strict mode, what it came to. Without the journal and strict mode they
// run exactly as the plain calls do, with no OS call of their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/journal.h"

namespace sc::setcontrol {

// What the calculation did to its output file, judged by its size and last-write time.
enum class output_state { not_watched, written, unchanged, missing };

// What one step came to.
struct step_outcome {
    runtime::set_label set;
    std::string_view step;      // "stage-input", "stage-line", "save", "calculation" or "final"
    bool command = false;       // a command through the interpreter, or a program
    std::string_view subject;   // the command text, or the program file
    bool started = false;
    bool ended = false;
    std::uint32_t exit_code = 0;
    std::uint32_t os_error = 0; // why it did not start or end
    output_state output = output_state::not_watched;

    // Whether the step's results may not be the set's own.
    bool failed() const {
        return !started || !ended || exit_code != 0 || output == output_state::unchanged ||
               output == output_state::missing;
    }
};

// Runs a copy command of the set (run_command), storing its result in `command_status`.
step_outcome run_copy(const runtime::set_label& set, std::string_view role, std::string_view command,
                      std::int32_t& command_status);

// Runs a program (run_program), storing its 16-bit status in `run_status`. With `output_file`,
// what the run did to that file is watched (only while the journal or strict mode is on).
step_outcome run_step_program(const runtime::set_label& set, std::string_view step, std::string_view program,
                              std::string_view arguments, std::int16_t& run_status,
                              std::string_view output_file = {});

}  // namespace sc::setcontrol
