// How the lines that end a run at a step (strict mode's and the time limits') name it: where it
// was, and what ran there.
#pragma once

#include "runners/step_record.h"
#include "runtime/report_line.h"

namespace sc::runners {

// "set 3", or "the final run" for a named part of the run.
void put_where(runtime::report_line& line, const runtime::set_label& set);
// `stage-input command "copy ..." ` for a command, `program C:\KVRA\NUVOR.EXE ` for a program.
void put_subject(runtime::report_line& line, const step_record& step);

}  // namespace sc::runners
