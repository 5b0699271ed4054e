#include "runners/step_report.h"

namespace sc::runners {

void put_where(runtime::report_line& line, const runtime::set_label& set) {
    if (set.name.empty())
        line << "set " << static_cast<std::uint32_t>(set.number);
    else
        line << "the " << set.name << " run";
}

void put_subject(runtime::report_line& line, const step_record& step) {
    if (step.command)
        line << step.step << " command \"" << step.subject << "\" ";
    else
        line << "program " << step.program_file() << " ";
}

}  // namespace sc::runners
