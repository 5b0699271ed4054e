// Shared set-up for the list-directed input tests: a fresh fake process with its units, a
// control file on the fake disk, and the exact run-time error report a failure must write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fake/fake_platform.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/open_unit.h"
#include "recordio/record_io_start.h"
#include "recordio/record_io_state.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "support/fresh_process.h"
#include "shared/reports.h"

namespace sc::testing {

inline constexpr const char* control_name = "C:\\KVRA\\CONTROL.TXT";

// A fresh fake OS and process, started as far as record statements need.
inline void start_fake_process() {
    reset_everything();
    runtime::init_descriptor_table();
    runtime::init_environment_table();
    runtime::init_exit_routines();
    recordio::init_units();
}

// Releases what start_fake_process took.
inline void stop_fake_process() { reset_everything(); }

// The whole report of a read statement's run-time error on `unit_text`.
inline std::string read_report(int number, const std::string& unit_text = control_name) {
    return statement_report(number, ": READ(", unit_text);
}

struct control_values {
    std::int32_t set_count = 0;
    std::int32_t monitor_flag = 0;
    std::optional<std::uint32_t> exit_status;  // when the read ended the process
    std::string error_output;                  // all that went to standard error
};

// Reads the two control values as the set control sequence does: open unit 1, one statement
// with two items, close.
inline control_values read_control_file(std::int32_t initial = 0) {
    control_values v;
    v.set_count = initial;
    v.monitor_flag = initial;
    v.exit_status = exit_status_of([&] {
        recordio::open_unit(1, control_name);
        recordio::list_read_begin(1);
        recordio::list_read_int32(&v.set_count);
        recordio::list_read_int32(&v.monitor_flag);
        recordio::list_read_end();
        recordio::close_unit(1);
    });
    v.error_output = fake::os().streams[2].output;
    return v;
}

}  // namespace sc::testing
