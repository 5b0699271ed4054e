// What a case compares once its processes have ended: the program's standard output and error
// and exit status, what each child was given (from the stand-ins' log), the files left in
// C:\KVRA and, with the run journal on, the journal; each against the case's own bytes.
#pragma once

#include <windows.h>

#include "case_outcome.h"
#include "cases.h"

namespace sc::kit {

// Where a run of a case leaves what the kit compares, in the kit's temporary folder.
struct case_paths {
    std::string out, err, in, log, journal;
};
case_paths case_paths_in(const std::string& work);

// How the program under test ran: the standard handles it was given, and how it ended.
struct program_run {
    HANDLE given[3] = {};  // its standard input (or none), output and error
    bool ended = false;    // before the case limit
    DWORD status = 0;
    DWORD case_limit_seconds = 0;
    bool with_journal = false;
};

// Compares all, into outcome: the starts logged, the journal kept, the differences, passed.
void compare_case(const acceptance_case& c, const case_paths& paths, const program_run& run, case_outcome& outcome);

}  // namespace sc::kit
