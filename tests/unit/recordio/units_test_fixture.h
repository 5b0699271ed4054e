// A fresh fake process for the unit tests of units and run-time errors: the descriptor table and
// the exit routines as start-up leaves them, an empty unit table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "fake/fake_platform.h"
#include "process/runtime/descriptor_table.h"
#include "process/runtime/error_code.h"
#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"
#include "recordio/units.h"

namespace sc::testing {

class units_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        start();
    }
    void TearDown() override {
        recordio::reset_units();
        process::reset_process_state();
    }

    // Starts the fake process again, after the test has set up the standard streams.
    void start() {
        recordio::reset_units();
        process::reset_process_state();
        process::last_error_state() = {};
        process::init_descriptor_table();
        process::init_exit_routines();
    }

    static std::string standard_error() { return fake::os().streams[2].output; }
    static std::string standard_output() { return fake::os().streams[1].output; }

    // Runs `step`, which must end the process; the exit status, or ~0 when it returned.
    static std::uint32_t exit_status_of(const std::function<void()>& step) {
        try {
            step();
        } catch (const fake::process_exit& e) {
            return e.status;
        }
        ADD_FAILURE() << "the process did not end";
        return ~0u;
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
