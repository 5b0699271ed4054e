// The machine's facts for the report: Windows' version and width, the ANSI code page, and the
// controller under test (its path, version resource and SHA-256), and the kit's own version.
#pragma once

#include <string>

namespace sc::kit {

// Whether a process already in a job can join a second one (Windows 8 and later): only then can
// a controller with time limits own its children while it runs in the kit's case job.
bool jobs_nest();

std::string machine_facts(const std::string& controller);

}  // namespace sc::kit
