// A fresh fake process for the unit tests of units and run-time errors: the descriptor table and
// the exit routines as start-up leaves them, an empty unit table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "fake/fake_platform.h"
#include "recordio/close_unit.h"
#include "recordio/connection_buffer.h"
#include "recordio/connection_lookup.h"
#include "recordio/error_numbers.h"
#include "recordio/open_unit.h"
#include "recordio/record_io_state.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "support/fresh_process.h"

namespace sc::testing {

// The next input byte, and the run-time error a read statement would report instead (0 when the
// byte was there).
struct byte_taken {
    int value = 0;
    int error = 0;
};
inline byte_taken take_byte(recordio::unit_connection& c) {
    std::uint8_t byte = 0;
    runtime::error e = recordio::next_input_byte(c, byte);
    return {byte, e ? recordio::run_time_error_number(e, recordio::statement_kind::read) : 0};
}

// The run-time error a write statement would report for `e` (0 for no failure).
inline int write_number(const runtime::error& e) {
    return e ? recordio::run_time_error_number(e, recordio::statement_kind::write) : 0;
}

class unit_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        start();
    }
    void TearDown() override { reset_everything(); }

    // Starts the fake process again, after the test has set up the standard streams: the record
    // I/O state and the process state are fresh, the fake OS is kept.
    static void start() {
        reset_process();
        runtime::init_descriptor_table();
        runtime::init_exit_routines();
    }

    static std::string standard_error() { return fake::os().streams[2].output; }
    static std::string standard_output() { return fake::os().streams[1].output; }

    // The shared exit_status_of (fresh_process.h), in reach of the tests of this fixture.
    static std::optional<std::uint32_t> exit_status_of(const std::function<void()>& step) {
        return testing::exit_status_of(step);
    }

    // What a write statement leaves in a file connection's buffer.
    static void put_record(recordio::unit_connection& c, const std::string& bytes) {
        std::memcpy(c.buffer + c.position, bytes.data(), bytes.size());
        c.position += static_cast<int>(bytes.size());
        c.flags |= recordio::flag_dirty | recordio::flag_writing;
    }

    static recordio::unit_connection& connection_of(int u) {
        recordio::unit_connection* c = recordio::find_connection(u, recordio::statement_kind::write);
        if (!c) throw std::runtime_error("unit not connected");
        return *c;
    }
};

}  // namespace sc::testing
