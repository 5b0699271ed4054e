/*
 * Writes the shared parts of a stop line: open_stop_line says where, put_subject says what, and
 * the caller finishes the report_line.
 */
#include "runners/step_report.h"

namespace sc::runners {

void open_stop_line(runtime::report_line& line, std::string_view kind, const runtime::set_label& set) {
    line << "\r\n" << kind << " in ";
    // A set with no name is named by its number instead.
    if (set.name.empty())
        line << "set " << static_cast<std::uint32_t>(set.number);
    else
        line << "the " << set.name << " run";
    line << ": ";
}

void put_subject(runtime::report_line& line, const step_record& step) {
    if (step.command)
        line << step.step << " command \"" << step.subject << "\" ";
    else
        line << "program " << step.program_file() << " ";
}

}  // namespace sc::runners
