// Reading the two control values from a real C:\KVRA\CONTROL.TXT under Wine, through
// read_driver.exe: what it prints, what it reports on standard error, and its exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "harness.h"

namespace {

namespace e2e = sc::e2e;

// One control file's bytes and everything read_driver should produce from them.
struct read_case {
    const char* what;
    std::string control;  // the file's bytes
    std::string out;      // all of standard output
    std::string err;      // all of standard error
    std::uint32_t exit_code;
};

// The report read_driver writes to standard error for a failed read: a blank line, the error
// number (for example "6501"), the READ of the control file, then the message.
std::string read_report(const std::string& number, const std::string& message) {
    return "\r\nrun-time error F" + number + ": READ(C:\\KVRA\\CONTROL.TXT)\r\n- " + message + "\r\n";
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// "2*-7" reads as two values of -7, and 16#FFFFFFFF fills all 32 bits, so it prints as -1. Both
// 1021 blanks plus "3 1" and 1023 blanks plus "3" come to exactly 1024 bytes. With one number
// only, the second case is an end of file.
const read_case cases[] = {
    {"two values on one line", "3 1\r\n", "3 1\r\n", "", 0},
    {"a repeated negative value", "2*-7\r\n", "-7 -7\r\n", "", 0},
    {"smallest value and all 32 bits", "-2147483648,16#FFFFFFFF\r\n", "-2147483648 -1\r\n", "", 0},
    {"values after 5000 blanks over several lines", blanks(5000) + "\r\n\r\n 12\t,\r\n 34 9\r\n", "12 34\r\n", "", 0},
    {"a last line of exactly 1024 bytes without line end", blanks(1021) + "3 1", "3 1\r\n", "", 0},
    {"Ctrl-Z after the second number", "3 1\x1A\r\n", "3 1\r\n", "", 0},
    {"one number only", "3\r\n", "", read_report("6501", "end of file"), 1},
    {"one number filling the block", blanks(1023) + "3", "", read_report("6501", "end of file"), 1},
    {"beyond the 32-bit range", "2147483648 1\r\n", "", read_report("6100", "number too large for an integer"), 1},
    {"decimal point", "3.5 1\r\n", "", read_report("6101", "invalid character in a number"), 1},
};

TEST(ListReadE2E, ReadsTheControlFileUnderWine) {
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::clear_kvra();
        e2e::write_kvra("CONTROL.TXT", c.control);
        e2e::result r = e2e::run(e2e::tool("read_driver"));
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exit_code, c.exit_code);
        // Whatever the outcome, reading leaves the control file's bytes unchanged.
        EXPECT_EQ(e2e::read_kvra("CONTROL.TXT"), c.control);
    }
}

// With no control file, the read creates it empty and then fails at end of file. Afterwards the
// folder holds that one empty file and nothing else.
TEST(ListReadE2E, AMissingControlFileIsCreatedEmptyThenEndOfFile) {
    e2e::clear_kvra();
    e2e::result r = e2e::run(e2e::tool("read_driver"));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, read_report("6501", "end of file"));
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(e2e::list_kvra(), std::vector<std::string>{"CONTROL.TXT"});
    EXPECT_EQ(e2e::read_kvra("CONTROL.TXT"), "");
}

}  // namespace
