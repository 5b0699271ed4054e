// The input files of the sets the run stages: FSMk.TXT and Dk.TXT for k = 1 to the set count,
// at most 10.
#pragma once

#include <cstdint>
#include <string_view>

#include "check/findings.h"

namespace sc::check {

// A problem line for each input of sets 1 to min(set_count, 10) in `folder` that is missing,
// unreadable or a folder; one ok line when all are fine. Nothing for a set count below 1.
void check_set_inputs(findings& report, std::string_view folder, std::int32_t set_count);

}  // namespace sc::check
