// The journal's lines for a step: "begin" as it starts, so that a run killed or hung there is
// seen to be there, and "command" for a command run through the interpreter or "program" for a
// program as it ended, written from the step's record. They do nothing while the journal is off.
#pragma once

#include "runners/step_record.h"

namespace sc::runners {

// Marks the start of a step: its begin line, and the time a limit stop says it had run.
void begin_step(const step_record& step);
void journal_step(const step_record& step);

}  // namespace sc::runners
