/*
 * Ends a run that passed a time limit or could not keep one. Each path builds one report line:
 * open_stop_line starts it, put_subject or put_limit says what stopped, end_processes ends the
 * job's processes and closes the line, and write sends it. note_run_end then records a run_end,
 * and the process exits with limit_stop_status or refused_status. The refused path adds no line
 * about ending processes.
 */
#include "runners/limit_stop.h"

#include "runners/child_job.h"
#include "runners/step_report.h"
#include "runtime/exit.h"
#include "runtime/exit_statuses.h"
#include "runtime/journal.h"
#include "runtime/report_line.h"

namespace sc::runners {
namespace {

// Ends the run's processes and says how that went, closing the line.
void end_processes(runtime::report_line& line, std::string_view whose) {
    // Any nonzero result, the 258 of the 30 s wait included, is reported as the error.
    if (const std::uint32_t error = end_owned_processes())
        line << "; " << whose << " processes could not all be ended (error " << error << ")\r\n";
    else
        line << "; " << whose << " processes were ended\r\n";
}

void put_limit(runtime::report_line& line, runtime::limit_kind kind) {
    // The seconds are those of the limit of this kind, not the time that passed.
    line << "the " << (kind == runtime::limit_kind::run ? "run" : "step") << " limit of "
         << runtime::limit_seconds(kind) << " s";
}

runtime::run_end end_at(runtime::end_kind kind, const runtime::set_label& set, std::string_view step) {
    runtime::run_end end;
    end.kind = kind;
    end.set = set;
    end.step = step;
    return end;
}

// A limited run that cannot keep its limit ends before it runs anything unbounded; `line` says
// what failed, and is closed here.
[[noreturn]] void refuse(runtime::report_line& line, const runtime::set_label& set, std::string_view step,
                         std::uint32_t os_error) {
    line << " (error " << os_error << "): a time limit cannot be kept without it, and the run ends here\r\n";
    // The line goes out before the run end is noted and the process exits.
    line.write();
    runtime::run_end end = end_at(runtime::end_kind::refused, set, step);
    end.os_error = os_error;
    runtime::note_run_end(end);
    runtime::end_process(runtime::refused_status);
}

}  // namespace

void stop_if_limited(const step_record& step) {
    const runtime::limit_kind kind = step.start.stopped_by;
    // Tested before stopped_by: refuse never returns, so a child that never joined is reported as
    // refused even when a limit is also named.
    if (step.start.kept_out_of_job) {
        runtime::report_line line;
        open_stop_line(line, "refused", step.set);
        put_subject(line, step);
        line << "could not join the run's job and was ended before it ran";
        refuse(line, step.set, step.step, step.start.failure.os_error);
    }
    // A step that passed no limit returns, and the run goes on.
    if (kind == runtime::limit_kind::none) return;
    runtime::run_end end = end_at(runtime::end_kind::limit_stop, step.set, step.step);
    end.limit = kind;
    end.seconds = runtime::limit_seconds(kind);
    end.ms = runtime::step_ms();
    runtime::report_line line;
    open_stop_line(line, "limit stop", step.set);
    put_subject(line, step);
    line << "passed ";
    put_limit(line, kind);
    // The processes are ended before the line is written, so the line can say whether they all
    // went.
    end_processes(line, "its");
    line.write();
    runtime::note_run_end(end);
    runtime::end_process(runtime::limit_stop_status);
}

void refuse_unbounded_pause(std::uint32_t os_error) {
    // No step is running at a pause, so the journal's current set labels the end.
    const runtime::set_label set = runtime::journal().current_set;
    runtime::report_line line;
    open_stop_line(line, "refused", set);
    line << "the watch that keeps the run limit during a pause could not be started";
    // "pause" stands as the step of the refused end.
    refuse(line, set, "pause", os_error);
}

void stop_at_run_limit_in_pause() {
    const runtime::set_label set = runtime::journal().current_set;
    // The pause watch only serves the run limit, so the kind is always run here.
    runtime::run_end end = end_at(runtime::end_kind::limit_stop, set, "pause");
    end.limit = runtime::limit_kind::run;
    end.seconds = runtime::limit_seconds(runtime::limit_kind::run);
    end.ms = runtime::step_ms();
    runtime::report_line line;
    open_stop_line(line, "limit stop", set);
    put_limit(line, runtime::limit_kind::run);
    line << " passed while the run waited at a pause";
    end_processes(line, "the run's");
    line.write();
    runtime::note_run_end(end);
    // The run's own thread is inside the pause's read: nothing of its state is touched.
    runtime::end_process_at_once(runtime::limit_stop_status);
}

}  // namespace sc::runners
