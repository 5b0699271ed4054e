// Shared set-up for the process tests: a fresh fake OS and a fresh process state per case, and a
// way to watch the fake process end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "fake/fake_platform.h"
#include "process/runtime/error_code.h"
#include "process/runtime/process_state.h"

namespace sc::testing {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { process::reset_process_state(); }
    static void fresh() {
        process::reset_process_state();
        fake::reset();
        process::last_error_state() = {};
    }
};

// The status the fake process ended with while running `f`, or nothing when it did not end.
template <class F>
std::optional<std::uint32_t> exit_status_of(F&& f) {
    try {
        f();
    } catch (const fake::process_exit& e) {
        return e.status;
    }
    return std::nullopt;
}

}  // namespace sc::testing
