// The mapping from OS error numbers to error codes, row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/error.h"
#include "runtime/process_state.h"
#include "shared/reports.h"

namespace {

using sc::runtime::error_code_for;

// The two ranges and the default, with the neighbours of both ranges. The values listed one by
// one are checked below, against the tests' own table, with every other number.
TEST(ErrorCode, TheRangesAndTheDefaultGiveTheirCodes) {
    struct row {
        int error_code;
        std::vector<std::uint32_t> os_errors;
    };
    const std::vector<row> rows = {
        {8, {188, 189, 193, 200, 202}},
        {13, {19, 20, 21, 32, 34, 35, 36}},
        {22, {0, 14, 37, 187, 203, 1359, 4294967295u}},
    };
    for (const row& r : rows)
        for (std::uint32_t os_error : r.os_errors) EXPECT_EQ(error_code_for(os_error), r.error_code) << "os_error " << os_error;
}

// Every OS error number the platform can return (the system's error codes stay below 0x10000), and
// a few far beyond, against the tests' own copy of the table (kit/shared/reports.cpp): a row
// added to the program alone fails here.
TEST(ErrorCode, EveryOsErrorNumberGivesTheCodeTheTestsExpect) {
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = 0; n <= 0xFFFF; ++n) numbers.push_back(n);
    for (std::uint32_t n : {0x10000u, 0x20000000u, 0x80070005u, 0xC0000005u, 0xFFFFFFFEu, 0xFFFFFFFFu}) numbers.push_back(n);
    int wrong = 0;
    for (std::uint32_t os_error : numbers) {
        if (error_code_for(os_error) == sc::testing::expected_error_code(os_error)) continue;
        ADD_FAILURE() << "os_error " << os_error << " gives " << error_code_for(os_error) << ", the tests expect "
                      << sc::testing::expected_error_code(os_error);
        if (++wrong == 10) break;
    }
}

TEST(ErrorCode, AnOsFailureCarriesBothNumbers) {
    sc::runtime::error e = sc::runtime::error::from_os(193);
    EXPECT_EQ(e.os_error, 193u);
    EXPECT_EQ(e.error_code, 8);
    EXPECT_TRUE(e);
    e = sc::runtime::error::from_os(32);
    EXPECT_EQ(e.os_error, 32u);
    EXPECT_EQ(e.error_code, 13);
    EXPECT_FALSE(sc::runtime::error{});
}

TEST(ErrorCode, TheStateIsResetWithTheProcessState) {
    sc::runtime::last_error_state() = sc::runtime::error::from_os(5);
    sc::runtime::reset_process_state();
    EXPECT_EQ(sc::runtime::last_error_state().os_error, 0u);
    EXPECT_EQ(sc::runtime::last_error_state().error_code, 0);
}

}  // namespace
