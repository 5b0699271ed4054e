// The one home of the process-wide state, taken at start-up in a fixed order: the platform
// version, the descriptor table, the code page, the environment table, the exit routines, the
// error state of the last failed start, strict mode, the time limits and the run journal. Each
// part's type and accessor are declared beside the operations that use it; this home holds the
// one instance of each and their one reset.
#pragma once

#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/error.h"
#include "runtime/exit.h"
#include "runtime/journal.h"
#include "runtime/time_limits.h"
#include "runtime/version_code_page.h"

namespace sc::runtime {

struct process_state {
    version_record version;
    descriptor_table descriptors;
    process_code_page code_page;
    environment_table environment;
    exit_routine_table exits;
    error last_error;
    bool strict = false;
    time_limits limits;
    journal_state journal;
};

// Releases everything the state holds and returns it to its empty start.
void reset_process_state();

}  // namespace sc::runtime
