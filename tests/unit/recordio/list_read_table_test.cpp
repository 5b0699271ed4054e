// Control file contents and what reading the two control values makes of them: the values, or
// the exact run-time error report and exit status. One row per case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "list_read_test_support.h"
#include "recordio/error_numbers.h"

namespace {

using namespace sc;
using namespace sc::testing;

// One case of the table. The expected values are checked on failure as well, so a failing row
// still states what was stored before the failure: "3 1.5" keeps 3 in set_count and leaves
// monitor_flag at its initial value.
struct row {
    const char* what;
    std::string bytes;
    std::int32_t set_count;
    std::int32_t monitor_flag;
    // A non-zero number must match both exit status 1 and the full report that read_report builds
    // for that number.
    int error;  // 0: the read succeeds
    // Both variables start at this value, so a row with -9 can tell a value left unchanged (null
    // value, slash) from one set to 0 (bare sign, lone #, base with no digits).
    std::int32_t initial = 0;  // both variables before the read
};

// Padding that moves the numbers onto block boundaries. Reads take 1024 bytes, so blanks(1021) +
// "3 1" makes a file of exactly one full block.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Rows do not depend on one another, because each row gets its own fresh fake process in the loop
// below.
const row rows[] = {
    {"blank between", "3 1\r\n", 3, 1, 0},
    {"comma between", "3,1\r\n", 3, 1, 0},
    {"blanks around a comma make one separator", "  3 ,  1  \r\n", 3, 1, 0},
    {"empty lines between values are skipped", "3\r\n\r\n1\r\n", 3, 1, 0},
    {"no line end", "3 1", 3, 1, 0},
    {"tab between", "3\t1\r\n", 3, 1, 0},
    {"signs", "+3 -1\r\n", 3, -1, 0},
    {"repeat", "2*5\r\n", 5, 5, 0},
    {"negative repeat count is never used up", "-1*5\r\n", 5, 5, 0},
    {"repeat of a null value, then the end skips past the only line", "2*\r\n", 0, 0, 6501},
    {"null second value", "3,,\r\n", 3, 0, 0},
    {"null first value", ",1\r\n", 0, 1, 0},
    {"slash leaves the second unchanged", "3/\r\n", 3, 0, 0},
    {"slash alone", "/\r\n", 0, 0, 0},
    {"rest of the line discarded", "3 1 7 9\r\n", 3, 1, 0},
    {"one number: end of file after the first is stored", "3\r\n", 3, 0, 6501},
    {"empty file", "", 0, 0, 6501},
    {"decimal point", "3.0 1", 0, 0, 6101},
    {"exponent", "1e2 1", 0, 0, 6101},
    {"beyond the 32-bit range", "2147483648 1", 0, 0, 6100},
    {"smallest value", "-2147483648 1", INT32_MIN, 1, 0},
    {"base 16 by default", "#A 1", 10, 1, 0},
    {"repeat count 0", "0*3", 0, 0, 6502},
    {"repeat inside a repeat", "2*3*4", 0, 0, 6503},
    {"quoted value", "'3' 1", 0, 0, 6504},
    {"Ctrl-Z ends the second number", "3 1\x1A\r\n", 3, 1, 0},
    // more of the same rules
    {"a lone CR discards the rest of its line", "3\r 5\r\n1\r\n", 3, 1, 0},
    {"1* adds nothing: the blank after it is skipped", "1* 5 7\r\n", 5, 7, 0},
    {"blank after 2* ends a null value", "2* 5\r\n", 0, 0, 0},
    {"comma after 2* ends a null value", "2*,5\r\n", 0, 0, 0},
    {"repeat count of all 32 bits", "16#FFFFFFFF*7\r\n", 7, 7, 0},
    {"repeat then another value", "1*4 6\r\n", 4, 6, 0},
    {"empty repeat count", "*5 1\r\n", 0, 0, 6502},
    {"bare sign as repeat count", "-*5 1\r\n", 0, 0, 6502},
    {"tabs around a comma make one separator", "\t3\t,\t1\r\n", 3, 1, 0},
    {"comma at a line end", "3,\r\n1\r\n", 3, 1, 0},
    {"two commas with a blank between", "3 , , 1\r\n", 3, 0, 0},
    {"values on lines after blank lines", "\r\n\r\n 3\r\n\r\n 1\r\n", 3, 1, 0},
    {"LF alone ends a line", "3\n1\n", 3, 1, 0},
    {"slash on the second line", "3\r\n/ 1\r\n", 3, 0, 0},
    {"slash right after the second value", "3 1/9\r\n", 3, 1, 0},
    {"quoted second value after the first is stored", "3 \"1\"\r\n", 3, 0, 6504},
    {"parenthesised second value", "3 (1,2)\r\n", 3, 0, 6504},
    {"quoted repeated value", "2*'a'\r\n", 0, 0, 6504},
    {"decimal point in the second value", "3 1.5\r\n", 3, 0, 6101},
    {"equals sign is part of a value", "3 =1\r\n", 3, 0, 6101},
    {"quote inside a value is an ordinary character", "3 1'\r\n", 3, 0, 6101},
    {"base forms", "16#80000000 16#FFFFFFFF\r\n", INT32_MIN, -1, 0},
    {"base 10 keeps the decimal limit", "1 10#2147483648\r\n", 1, 0, 6100},
    {"a second #", "16#1#2 1\r\n", 0, 0, 6302},
    {"base out of range", "37#1 1\r\n", 0, 0, 6303},
    {"a bare sign gives 0", "5 -\r\n", 5, 0, 0, -9},
    {"a lone # gives 0", "# 7\r\n", 0, 7, 0, -9},
    {"a base with no digits gives 0", "16# 2#\r\n", 0, 0, 0, -9},
    {"null values leave both unchanged", ",,\r\n", -9, -9, 0, -9},
    {"repeated null values leave both unchanged", "2* 5\r\n", -9, -9, 0, -9},
    {"slash leaves both unchanged", " /3\r\n", -9, -9, 0, -9},
    {"Ctrl-Z is data before the line end", "3\x1A 1\x1A 9\r\n", 3, 1, 0},
    {"a value of 259 characters", std::string(258, '0') + "3 1\r\n", 3, 1, 0},
    {"a value of 260 characters", std::string(259, '0') + "3 1\r\n", 0, 0, sc::recordio::rte::value_too_long},
    {"a long second value", "3 " + std::string(5000, '7') + "\r\n", 3, 0, sc::recordio::rte::value_too_long},
    // The last line without a line end reads the same whatever the file's length.
    {"last line of 1023 bytes", blanks(1020) + "3 1", 3, 1, 0},
    {"last line of 1024 bytes", blanks(1021) + "3 1", 3, 1, 0},
    {"last line of 1025 bytes", blanks(1022) + "3 1", 3, 1, 0},
    {"last line of 2048 bytes", blanks(2045) + "3 1", 3, 1, 0},
    {"one number filling the block: only the next read ends the file", blanks(1023) + "3", 3, 0, 6501},
    {"slash filling the block", blanks(1023) + "/", 0, 0, 0},
    {"values over a block boundary", blanks(1022) + "12 34\r\n", 12, 34, 0},
};

TEST(ListReadTable, EveryRowReadsAsItsTableSays) {
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh fake OS for each row, so no file, stream or unit table entry from one row
        // reaches the next.
        start_fake_process();
        fake::add_file(control_name, r.bytes);
        // read_control_file opens unit 1, reads two items in one statement, ends it and closes the
        // unit. Any process exit on the way is caught as the status.
        control_values v = read_control_file(r.initial);
        // The values are compared before the error is looked at. A failure on the second item
        // comes after the first item was already stored.
        EXPECT_EQ(v.set_count, r.set_count);
        EXPECT_EQ(v.monitor_flag, r.monitor_flag);
        if (r.error == 0) {
            EXPECT_EQ(v.exit_status, std::nullopt);
            EXPECT_EQ(v.error_output, "");
        } else {
            // Every failing read in the table ends the process with status 1 and writes its report
            // to standard error.
            EXPECT_EQ(v.exit_status, std::optional<std::uint32_t>(1u));
            EXPECT_EQ(v.error_output, read_report(r.error));
        }
        // A read statement writes nothing to standard output, whether it succeeds or fails.
        EXPECT_EQ(fake::os().streams[1].output, "");
        // The file is read, never changed.
        EXPECT_EQ(fake::file_bytes(control_name), r.bytes);
        // Releases this row's process before the next row starts its own.
        stop_fake_process();
    }
}

}  // namespace
