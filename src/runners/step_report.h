// How the lines that end a run at a step (strict mode's and the time limits') name it: where it
// was, and what ran there.
#pragma once

#include "runners/step_record.h"
#include "runtime/report_line.h"

namespace sc::runners {

// The opening every line that ends a run at a step shares: a line end (the console may be in
// mid-line), then `<kind> in set 3: ` or `<kind> in the final run: `.
void open_stop_line(runtime::report_line& line, std::string_view kind, const runtime::set_label& set);
// `stage-input command "copy ..." ` for a command, `program C:\KVRA\NUVOR.EXE ` for a program.
void put_subject(runtime::report_line& line, const step_record& step);

}  // namespace sc::runners
