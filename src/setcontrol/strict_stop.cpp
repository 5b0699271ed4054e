/*
 * Ends a strict-mode run at a failed step. It writes one stop line naming the set, the step's
 * subject and the reason. It then records a run end of the strict-stop kind and ends the process
 * with the strict-stop status.
 */
#include "setcontrol/strict_stop.h"

#include "runtime/exit.h"
#include "runtime/exit_statuses.h"
#include "runtime/report_line.h"
#include "runtime/strict_mode.h"
#include "runners/step_report.h"
#include "setcontrol/set_commands.h"

namespace sc::setcontrol {
namespace {

// The reasons are tried in the order of a step's life: no start, no known end, then a nonzero exit
// code. Only past all three is the calculation output blamed, so a step that ended with code 0 is
// reported by its output state.
void what_went_wrong(runtime::report_line& line, const runners::step_record& s) {
    runners::put_subject(line, s);
    const runners::start_record& r = s.start;
    if (!r.started)
        line << (s.command ? "could not start the command interpreter" : "could not be started") << " (error "
             << r.failure.os_error << ")";
    else if (!r.ended)
        line << "ran, but its end could not be learned (error " << r.failure.os_error << ")";
    else if (r.exit_code != 0)
        line << "ended with exit code " << r.exit_code;
    else
        line << "ended with exit code 0 but " << calculation_output << " is "
             << (s.output == runners::output_state::missing ? "missing" : "unchanged");
}

}  // namespace

void stop_if_strict(const runners::step_record& step) {
    if (!runtime::strict_mode() || !step.failed()) return;
    runtime::report_line line;
    runners::open_stop_line(line, "strict stop", step.set);
    what_went_wrong(line, step);
    line << "\r\n";
    line.write();

    runtime::run_end end;
    end.kind = runtime::end_kind::strict_stop;
    end.set = step.set;
    end.step = step.step;
    runtime::note_run_end(end);
    runtime::end_process(runtime::strict_stop_status);
}

}  // namespace sc::setcontrol
