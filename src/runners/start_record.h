// What one program or command start came to: the file it started (or last tried), whether it
// started and ended, its whole exit code and why it failed. The runners fill it in for their
// caller, which hands it on to the journal and strict mode; nothing keeps it beyond that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runners/program_lookup.h"
#include "runtime/error.h"
#include "runtime/time_limits.h"

namespace sc::runners {

struct start_record {
    // The longest name a start can have been given; a longer one is kept cut.
    static constexpr std::size_t name_capacity = path_search::buffer_size;
    char application[name_capacity] = {};
    std::size_t application_length = 0;
    bool tried = false;    // a located file reached the process creation
    bool started = false;  // the creation succeeded: the child ran
    bool ended = false;    // its end and exit code were learned
    std::uint32_t exit_code = 0;
    // Why the last attempt did not start, or why the end of the child that ran is unknown; the
    // error state of the failed start says the same.
    runtime::error failure;
    // The time limit that ended the child (and everything it started) before it ended itself.
    runtime::limit_kind stopped_by = runtime::limit_kind::none;
    // The child could not join the run's job, and was ended before it ran: a limited run does
    // not go on without the protection it asked for.
    bool kept_out_of_job = false;

    std::string_view application_name() const { return {application, application_length}; }
    // Whether no other file may be tried for this start: a child that ran is never started a
    // second time, whatever its failure, and one kept out of the run's job ends the run.
    bool ends_the_search() const { return started || kept_out_of_job; }

    // Notes the file about to be created as a process; each attempt of a search overwrites the
    // last one's, so the record names the last file tried.
    void note_attempt(std::string_view file);
    // Clears what the previous attempt came to, keeping the name of the last file tried.
    void begin_attempt();
};

}  // namespace sc::runners
