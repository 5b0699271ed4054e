// Shared set-up for the list-directed input tests: a fresh fake process with its units, a
// control file on the fake disk, and the exact run-time error report a failure must write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "fake/fake_platform.h"
#include "process/runtime/descriptor_table.h"
#include "process/runtime/environment.h"
#include "process/runtime/error_code.h"
#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"
#include "recordio/list_read.h"
#include "recordio/run_time_error.h"
#include "recordio/units.h"

namespace sc::testing {

inline constexpr const char* control_name = "C:\\KVRA\\CONTROL.TXT";

// A fresh fake OS and process, started as far as record statements need.
inline void start_fake_process() {
    recordio::reset_units();
    process::reset_process_state();
    fake::reset();
    process::last_error_state() = {};
    process::init_descriptor_table();
    process::init_environment_table();
    process::init_exit_routines();
    recordio::init_units();
}

// Releases what start_fake_process took.
inline void stop_fake_process() {
    recordio::reset_units();
    process::reset_process_state();
}

// The status the fake process ended with while running `f`, or nothing when it did not end.
inline std::optional<std::uint32_t> exit_status_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const fake::process_exit& e) {
        return e.status;
    }
    return std::nullopt;
}

// The whole report of a read statement's run-time error on `unit_text`.
inline std::string read_report(int number, const std::string& unit_text = control_name) {
    return "\r\nrun-time error F" + std::to_string(number) + ": READ(" + unit_text + ")\r\n- " +
           std::string(recordio::run_time_error_message(number)) + "\r\n";
}

// The whole report of a run-time error with no statement kind.
inline std::string plain_report(int number) {
    return "\r\nrun-time error F" + std::to_string(number) + "\r\n- " +
           std::string(recordio::run_time_error_message(number)) + "\r\n";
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
