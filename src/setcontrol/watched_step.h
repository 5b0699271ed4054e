// The sequence's commands and programs run with the evidence around them: each run gives back
// its step record and leaves its journal line. Without the journal and strict mode they run
// exactly as the plain calls do, with no OS call of their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "runners/step_record.h"

namespace sc::setcontrol {

// Runs a copy command of the set (run_command), storing its result in `command_status`.
runners::step_record run_copy(const runtime::set_label& set, std::string_view role, std::string_view command,
                              std::int32_t& command_status);

// Runs a program (run_program), storing its 16-bit status in `run_status`. With `output_file`,
// what the run did to that file is watched (only while the journal or strict mode is on).
runners::step_record run_step_program(const runtime::set_label& set, std::string_view step,
                                      std::string_view program, std::string_view arguments,
                                      std::int16_t& run_status, std::string_view output_file = {});

}  // namespace sc::setcontrol
