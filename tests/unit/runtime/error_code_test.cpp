// The mapping from OS error numbers to error codes, row by row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/error.h"
#include "runtime/process_state.h"
#include "shared/reports.h"

namespace {

using sc::runtime::error_code_for;

struct row {
    int error_code;
    std::vector<std::uint32_t> os_errors;
};

TEST(ErrorCode, EveryListedValueAndRangeMapsToItsCode) {
    const std::vector<row> rows = {
        {2, {2, 3, 15, 18, 53, 67, 161, 206}},
        {7, {10}},
        {8, {11, 188, 189, 193, 200, 202}},
        {9, {6, 114, 130}},
        {10, {128, 129}},
        {11, {89, 164, 215}},
        {12, {7, 8, 9, 1816}},
        {13, {5, 16, 33, 65, 82, 83, 108, 132, 158, 167, 19, 20, 21, 32, 34, 35, 36}},
        {17, {80, 183}},
        {18, {17}},
        {22, {1, 12, 13, 87, 131}},
        {24, {4}},
        {28, {112}},
        {32, {109}},
        {41, {145}},
        // Not listed anywhere: the default, including the neighbours of both ranges.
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
