// The control file is read last, and by the controller's own statements, so that what this check
// says about it is what the controller would do. Those statements do not return on a failure:
// they write the run-time error report to standard error and end the process with status 1
// through runtime::end_process, which runs the exit routines first. Rather than copy or bend that
// code, the check lets it end the process and writes its own closing lines from an exit routine
// registered just before the read; every other check has been made by then. A read that succeeds
// leaves the routine nothing to do.
#include "check/control_file_check.h"

#include "platform/files.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/open_unit.h"
#include "runtime/error.h"
#include "runtime/exit.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

// The report and file of the read under way, for the exit routine. An exit routine is a plain
// function and there is one process, which reads its control file once.
struct read_under_way {
    findings* report = nullptr;
    const std::string* name = nullptr;
};
read_under_way the_read;

void close_after_failed_read() {
    read_under_way read = the_read;
    the_read = {};
    if (!read.report) return;
    read.report->problem(*read.name + " cannot be read: the controller would stop at once with the run-time error "
                                      "shown on standard error");
    read.report->summarise("the set inputs were not checked");
}

std::string sets_text(std::int32_t from, std::int32_t to) {
    if (from == to) return "set " + std::to_string(from);
    return "sets " + std::to_string(from) + " to " + std::to_string(to);
}

}  // namespace

std::optional<control_values> read_control_file(findings& report, const std::string& name) {
    // The controller's open creates a missing control file, so a missing one is never opened.
    if (!platform::file_exists(name.c_str())) {
        runtime::error why = runtime::error::from_os(platform::last_error());
        if (why.not_found())
            report.problem(name + " is missing: the controller would create it empty and stop with run-time error "
                                  "F6501 (end of file)");
        else
            report.problem(name + " cannot be looked at (error " + std::to_string(why.os_error) + ")");
        return std::nullopt;
    }
    if (!runtime::register_exit_routine(close_after_failed_read)) {
        report.problem(name + " was not read: no memory to read it safely");
        return std::nullopt;
    }
    the_read = {&report, &name};
    control_values v;
    recordio::open_unit(setcontrol::control_unit, name);
    recordio::list_read_begin(setcontrol::control_unit);
    recordio::list_read_int32(&v.set_count);
    recordio::list_read_int32(&v.monitor_flag);
    recordio::list_read_end();
    recordio::close_unit(setcontrol::control_unit);
    the_read = {};
    report.ok(name + " reads set count " + std::to_string(v.set_count) + ", monitor flag " +
              std::to_string(v.monitor_flag));
    return v;
}

void check_control_values(findings& report, const control_values& values) {
    const std::int32_t count = values.set_count;
    if (count == 0)
        report.warning("the set count is 0: the calculation runs once on whatever FSM.TXT and disc-line.dat hold now; "
                       "nothing is staged or saved");
    else if (count < 0)
        report.warning("the set count is " + std::to_string(count) +
                       ": no calculation runs at all, only the final program");
    else if (count > setcontrol::staged_sets)
        report.warning(sets_text(setcontrol::staged_sets + 1, count) +
                       (count == setcontrol::staged_sets + 1
                            ? " has no input files of its own: its calculation repeats set 10's on the same inputs, "
                              "and its output is not saved"
                            : " have no input files of their own: their calculations repeat set 10's on the same "
                              "inputs, and their outputs are not saved"));
    if (values.monitor_flag == 1)
        report.warning("monitor flag 1: the run pauses for a reply at the end of each set and of the run");
}

}  // namespace sc::check
