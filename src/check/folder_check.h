// The check of a folder before a run: every finding, then the summary.
#pragma once

#include <string>

namespace sc::check {

// Checks the folder `named` (the controller's C:\KVRA, or another) and writes the report to standard
// output. Returns 0 ready (warnings allowed), 1 problems found, 2 could not check (the folder is
// missing or no folder). A control file the controller's statements cannot read ends the process
// from inside, with status 1 (see control_file_check.h).
int check_folder(const std::string& named);

}  // namespace sc::check
