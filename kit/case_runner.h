// Runs the cases: each in a fresh C:\KVRA with the tool chain laid out, the program under test
// started in a job of its own with the case's standard input and environment, and compared, once
// all its processes have ended, with what the case expects.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "case_outcome.h"
#include "cases.h"
#include "kit_files.h"

namespace sc::kit {

// One run of a case, with the run journal on or not, its files in `work`.
case_outcome run_case(const acceptance_case& c, const kit_files& kit, const std::string& work, bool with_journal,
                      DWORD case_limit_seconds);

// What the runs of the chosen cases came to: the counts, and the report's sections.
struct cases_tally {
    int passed = 0, failed = 0, skipped = 0;
    std::string failures, skips, times, run_again;
};

// Runs each case twice (as it is, then with the run journal on, which must change nothing), a
// line for each on the console; a run whose start the system failed runs once more.
cases_tally run_cases(const std::vector<acceptance_case>& chosen, const kit_files& kit, DWORD case_limit_seconds);

}  // namespace sc::kit
