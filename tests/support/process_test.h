// Shared set-up for the process tests: everything process-wide fresh for each case.
#pragma once

#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "runtime/error.h"
#include "runtime/process_state.h"
#include "support/fresh_process.h"

namespace sc::testing {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { reset_everything(); }
    static void fresh() { reset_everything(); }
};

}  // namespace sc::testing
