// The two programs the controller starts: there, a Windows program, and of which width.
#pragma once

#include <string>
#include <string_view>

#include "check/findings.h"

namespace sc::check {

// One line for the program file `name`, which the controller starts as `role` ("the calculation
// program"): a problem when it is missing, unreadable, no program the controller's own width
// probe knows, or a 64-bit program on 32-bit Windows; else ok with its width.
void check_program(findings& report, const std::string& name, std::string_view role);

}  // namespace sc::check
