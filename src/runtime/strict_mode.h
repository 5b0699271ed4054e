// Strict mode: with SETCONTROL_STRICT=1 a run ends at once, with status 3, at the first step whose
// results cannot be the set's own (a failed copy, a calculation that failed or wrote nothing).
// Any other value, or none, keeps the run as it always was.
#pragma once

namespace sc::runtime {

// Reads SETCONTROL_STRICT from the environment table (no OS call).
void init_strict_mode();
bool strict_mode();
// The flag itself, kept in the process state.
bool& strict_flag();

}  // namespace sc::runtime
