// The control file: read with the controller's own statements, then what its two values mean
// for the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "check/findings.h"

namespace sc::check {

struct control_values {
    std::int32_t set_count = 0;
    std::int32_t monitor_flag = 0;
};

// Reads the control file `name` as the controller does and reports it. Nothing when the file is
// missing (the controller's open would create it, so it is not opened) or cannot be looked at.
// When the controller's statements fail, this does not return: the process ends as the controller
// would, with its report on standard error and status 1, after `report`'s closing lines.
std::optional<control_values> read_control_file(findings& report, const std::string& name);

// What the set count and the monitor flag make of the run: sets without inputs of their own, a
// run with one calculation or none, pauses.
void check_control_values(findings& report, const control_values& values);

}  // namespace sc::check
