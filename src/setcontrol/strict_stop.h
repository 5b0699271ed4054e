// The end of a strict run at a step whose results cannot be the set's own.
#pragma once

#include "runners/step_record.h"

namespace sc::setcontrol {

// In strict mode, when the step failed: writes one line on standard error that names the set,
// the step, the command or program and the code, and ends the run with status 3 (no later step,
// no marker). Otherwise it does nothing.
void stop_if_strict(const runners::step_record& step);

}  // namespace sc::setcontrol
