// What became of the last program or command start: the file it started (or last tried), whether
// it started and ended, and its whole exit code. The runners fill it in; the journal and strict
// mode read it, since the results the runners return keep only what the sequence looks at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sc::runtime {

struct start_record {
    // MAX_PATH, the longest name a start can have been given (runners/program_lookup.h); a longer
    // one is kept cut.
    static constexpr std::size_t name_capacity = 260;
    char application[name_capacity] = {};
    std::size_t application_length = 0;
    bool tried = false;    // a located file reached the process creation
    bool started = false;  // the creation succeeded: the child ran
    bool ended = false;    // its end and exit code were learned
    std::uint32_t exit_code = 0;

    std::string_view application_name() const { return {application, application_length}; }
};
// The process's record, kept in the process state.
start_record& last_start();

// Clears the record before a new program or command run.
void forget_last_start();
// Notes the file about to be created as a process (each attempt of a search overwrites it).
void note_start_attempt(std::string_view application);

}  // namespace sc::runtime
