// What one step of the run came to: the one record of it, filled where the step runs and read by
// strict mode, the journal and the sequence.
#pragma once

#include <cstdint>
#include <string_view>

#include "runners/start_record.h"
#include "runtime/journal.h"

namespace sc::runners {

// What the calculation did to its output file, judged by its size and last-write time.
enum class output_state { not_watched, written, unchanged, missing };

struct step_record {
    runtime::set_label set;
    // "stage-input", "stage-line", "save" or "reply" for a command; "calculation" or "final"
    // for a program.
    std::string_view step;
    bool command = false;         // a command through the interpreter, or a program
    std::string_view subject;     // the command text, or the program as the sequence names it
    std::string_view arguments;   // a program's argument text
    start_record start;           // what its start came to
    std::int32_t status = 0;      // what the sequence sees: the command's or the program's status
    std::uint64_t ms = 0;         // how long it took, while the journal is on
    output_state output = output_state::not_watched;

    // The program file started, or the name given when none was tried.
    std::string_view program_file() const { return start.tried ? start.application_name() : subject; }
    // Whether the step's results may not be the set's own.
    bool failed() const {
        return !start.started || !start.ended || start.exit_code != 0 || output == output_state::unchanged ||
               output == output_state::missing;
    }
};

}  // namespace sc::runners
