// The journal's line for a step: "command" for a command run through the interpreter, "program"
// for a program, written from the step's record. It does nothing while the journal is off.
#pragma once

#include "runners/step_record.h"

namespace sc::runners {

void journal_step(const step_record& step);

}  // namespace sc::runners
