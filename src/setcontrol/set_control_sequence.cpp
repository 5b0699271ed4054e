#include "setcontrol/set_control_sequence.h"

#include <cstdint>

#include "console/pause_stop.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/list_write.h"
#include "recordio/open_unit.h"
#include "recordio/unit_connection.h"
#include "runtime/journal.h"
#include "setcontrol/set_commands.h"
#include "setcontrol/strict_stop.h"
#include "setcontrol/watched_step.h"

namespace sc::setcontrol {
namespace {

// The values the sequence keeps for the whole run. A value the control file leaves empty keeps
// its starting 0.
struct run_values {
    std::int32_t set_count = 0;
    std::int32_t monitor_flag = 0;
    std::int32_t set_index = 0;
    std::int16_t run_status = 0;
    std::int32_t command_status = 0;  // stored, never looked at (strict mode judges the copy itself)

    bool monitor() const { return monitor_flag == 1; }
};

// The parts of a run that are no numbered set, as the journal and strict mode name them.
const runtime::set_label single_run{0, "single"};
const runtime::set_label final_run{0, "final"};

const runtime::set_label& current_set() { return runtime::journal().current_set; }

void write_text(std::string_view text) {
    recordio::list_write_text(text.data(), static_cast<std::int32_t>(text.size()));
}

void console_record(std::string_view text) {
    recordio::list_write_begin(recordio::console_output_unit);
    write_text(text);
    recordio::list_write_end();
}

void console_record(std::string_view text, std::int32_t number, std::string_view trailer) {
    recordio::list_write_begin(recordio::console_output_unit);
    write_text(text);
    recordio::list_write_int32(number);
    write_text(trailer);
    recordio::list_write_end();
}

void read_control_file(run_values& v) {
    recordio::open_unit(control_unit, control_file);
    recordio::list_read_begin(control_unit);
    recordio::list_read_int32(&v.set_count);
    recordio::list_read_int32(&v.monitor_flag);
    recordio::list_read_end();
    recordio::close_unit(control_unit);
    runtime::journal_line("control").number("set_count", v.set_count).number("monitor_flag", v.monitor_flag).write();
}

// A copy of the set; a strict run ends here when it failed.
void copy(run_values& v, std::string_view role, std::string_view command) {
    stop_if_strict(run_copy(current_set(), role, command, v.command_status));
}

void run_set(run_values& v) {
    const int i = v.set_index;
    const bool staged = i <= staged_sets;
    runtime::journal().current_set = {i, {}};
    if (staged) {
        copy(v, "stage-input", first_staging_command(i).view());
        copy(v, "stage-line", second_staging_command(i).view());
    }
    if (v.monitor()) console_record(start_message, i, start_trailer);
    runners::step_record calculation = run_step_program(current_set(), "calculation", calculation_program,
                                                        i == 1 ? std::string_view{} : later_set_argument,
                                                        v.run_status, calculation_output);
    if (v.run_status == -1) console_record(abnormal_message);
    // A strict run ends after the step's own record, before its pause.
    stop_if_strict(calculation);
    if (v.run_status == -1) console::pause_program();
    if (v.monitor()) console_record(end_message, i, end_trailer);
    if (staged) copy(v, "save", saving_command(i).view());
    if (v.monitor()) console::pause_program();
}

void write_marker() {
    recordio::open_unit(marker_unit, marker_file, marker_status);
    recordio::list_write_begin(marker_unit);
    write_text(marker_text);
    recordio::list_write_end();
    recordio::close_unit(marker_unit);
    runtime::journal_marker_written();
}

}  // namespace

void set_control_sequence() {
    run_values v;
    read_control_file(v);
    if (v.set_count == 0) {
        // The single run: nothing staged or saved, and its result is not looked at (but in
        // strict mode, where it is the whole calculation).
        runtime::journal().current_set = single_run;
        stop_if_strict(run_step_program(single_run, "calculation", calculation_program, {}, v.run_status,
                                        calculation_output));
    }
    // The number of passes is fixed when the loop starts; counting stops at the last pass so
    // the largest set count cannot overflow the index.
    const std::int32_t passes = v.set_count;
    if (passes >= 1) {
        for (v.set_index = 1;; ++v.set_index) {
            run_set(v);
            if (v.set_index == passes) break;
        }
    }

    runtime::journal().current_set = final_run;
    stop_if_strict(run_step_program(final_run, "final", final_program, {}, v.run_status));
    if (v.monitor()) {
        console_record(run_end_message);
        console::pause_program();
    }
    write_marker();
    console::stop_program();
}

}  // namespace sc::setcontrol
