// What around the folder would spoil a run: the command interpreter the copies need, a marker
// left by an earlier run, another controller or a program of a run already running.
#pragma once

#include <string>

#include "check/findings.h"

namespace sc::check {

// COMSPEC: set and naming a file. Without it the controller falls back to cmd.exe looked up in
// the current folder and on PATH, so its absence is a warning.
void check_command_interpreter(findings& report);

// The marker `name` (FLAG1.TXT) must not be there: the controller creates it new at the end.
void check_marker(findings& report, const std::string& name);

// No process named setcontrol.exe, NUVOR.EXE or ravolinex.exe may be running: two controllers
// share the fixed files, and a program left running by an earlier run still uses them.
void check_no_other_controller(findings& report);

}  // namespace sc::check
