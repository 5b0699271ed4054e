#include "setcontrol/set_control_sequence.h"

#include <cstdint>

#include "console/pause_stop.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/list_write.h"
#include "recordio/open_unit.h"
#include "recordio/unit_connection.h"
#include "runners/command_runner.h"
#include "runners/program_runner.h"
#include "setcontrol/set_commands.h"

namespace sc::setcontrol {
namespace {

// The values the sequence keeps for the whole run. A value the control file leaves empty keeps
// its starting 0.
struct run_values {
    std::int32_t set_count = 0;
    std::int32_t monitor_flag = 0;
    std::int32_t set_index = 0;
    std::int16_t run_status = 0;
    int command_status = 0;  // stored, never looked at: a failed copy is not detected

    bool monitor() const { return monitor_flag == 1; }
};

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
}

void run_set(run_values& v) {
    const int i = v.set_index;
    const bool staged = i <= staged_sets;
    if (staged) {
        v.command_status = runners::run_command(first_staging_command(i).view());
        v.command_status = runners::run_command(second_staging_command(i).view());
    }
    if (v.monitor()) console_record(start_message, i, start_trailer);
    v.run_status = runners::run_program(calculation_program, i == 1 ? std::string_view{} : later_set_argument);
    if (v.run_status == -1) {
        console_record(abnormal_message);
        console::pause_program();
    }
    if (v.monitor()) console_record(end_message, i, end_trailer);
    if (staged) v.command_status = runners::run_command(saving_command(i).view());
    if (v.monitor()) console::pause_program();
}

void write_marker() {
    recordio::open_unit(marker_unit, marker_file, marker_status);
    recordio::list_write_begin(marker_unit);
    write_text(marker_text);
    recordio::list_write_end();
    recordio::close_unit(marker_unit);
}

}  // namespace

void set_control_sequence() {
    run_values v;
    read_control_file(v);
    if (v.set_count == 0) {
        // The single run: nothing staged or saved, and its result is not looked at.
        v.run_status = runners::run_program(calculation_program, {});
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

    v.run_status = runners::run_program(final_program, {});
    if (v.monitor()) {
        console_record(run_end_message);
        console::pause_program();
    }
    write_marker();
    console::stop_program();
}

}  // namespace sc::setcontrol
