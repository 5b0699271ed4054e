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
    if (const std::uint32_t error = end_owned_processes())
        line << "; " << whose << " processes could not all be ended (error " << error << ")\r\n";
    else
        line << "; " << whose << " processes were ended\r\n";
}

void put_limit(runtime::report_line& line, runtime::limit_kind kind) {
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

// A limited run that cannot keep its limit ends before it runs anything unbounded.
[[noreturn]] void refuse(const runtime::set_label& set, std::string_view step, std::uint32_t os_error,
                         void (*what)(runtime::report_line&, const void*), const void* context) {
    runtime::report_line line;
    line << "\r\nrefused in ";
    put_where(line, set);
    line << ": ";
    what(line, context);
    line << " (error " << os_error << "): a time limit cannot be kept without it, and the run ends here\r\n";
    line.write();
    runtime::run_end end = end_at(runtime::end_kind::refused, set, step);
    end.os_error = os_error;
    runtime::note_run_end(end);
    runtime::end_process(runtime::refused_status);
}

}  // namespace

void stop_if_limited(const step_record& step) {
    const runtime::limit_kind kind = step.start.stopped_by;
    if (step.start.kept_out_of_job)
        refuse(step.set, step.step, step.start.failure.os_error, [](runtime::report_line& line, const void* s) {
            put_subject(line, *static_cast<const step_record*>(s));
            line << "could not join the run's job and was ended before it ran";
        }, &step);
    if (kind == runtime::limit_kind::none) return;
    runtime::run_end end = end_at(runtime::end_kind::limit_stop, step.set, step.step);
    end.limit = kind;
    end.seconds = runtime::limit_seconds(kind);
    end.ms = runtime::step_ms();
    runtime::report_line line;
    line << "\r\nlimit stop in ";
    put_where(line, step.set);
    line << ": ";
    put_subject(line, step);
    line << "passed ";
    put_limit(line, kind);
    end_processes(line, "its");
    line.write();
    runtime::note_run_end(end);
    runtime::end_process(runtime::limit_stop_status);
}

void refuse_unbounded_pause(std::uint32_t os_error) {
    refuse(runtime::journal().current_set, "pause", os_error, [](runtime::report_line& line, const void*) {
        line << "the watch that keeps the run limit during a pause could not be started";
    }, nullptr);
}

void stop_at_run_limit_in_pause() {
    const runtime::set_label set = runtime::journal().current_set;
    runtime::run_end end = end_at(runtime::end_kind::limit_stop, set, "pause");
    end.limit = runtime::limit_kind::run;
    end.seconds = runtime::limit_seconds(runtime::limit_kind::run);
    end.ms = runtime::step_ms();
    runtime::report_line line;
    line << "\r\nlimit stop in ";
    put_where(line, set);
    line << ": ";
    put_limit(line, runtime::limit_kind::run);
    line << " passed while the run waited at a pause";
    end_processes(line, "the run's");
    line.write();
    runtime::note_run_end(end);
    // The run's own thread is inside the pause's read: nothing of its state is touched.
    runtime::end_process_at_once(runtime::limit_stop_status);
}

}  // namespace sc::runners
