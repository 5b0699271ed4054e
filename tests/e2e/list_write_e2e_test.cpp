// List-directed output under Wine: console records on redirected standard output and the marker
// file, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using namespace sc::e2e;

// Runs write_driver through the harness. An empty argument makes the bare program name the whole
// command line; any other argument follows it after one blank, so drive("15") runs
// "write_driver.exe 15".
result drive(const std::string& argument = {}) {
    run_request s;
    s.program = tool("write_driver");
    s.command_line = argument.empty() ? std::string("write_driver.exe") : "write_driver.exe " + argument;
    return run(s);
}

// What the driver's console records show: each record after the first ends the line before it,
// and the exit ends the last one.
std::string console_sequence() {
    std::string hundred;
    // Builds 100 digits that cycle 0 to 9. The expected output cuts them after the 79th, so the
    // driver's 100-character record shows as a 79-character line followed by a 21-character line.
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
    // The number record is matched with exact blank counts: 11 before the 0 and 10 before the -5.
    // Any change in the width of a list-directed field therefore fails this test.
    return "START CALCUALTING SET           1   "
           "\r\nABNORMAL END"
           "\r\nEND OF CALCUALTING SET           1    "
           "\r\nSTART CALCUALTING SET          10   "
           "\r\n-2147483648" + std::string(11, ' ') + "0" + std::string(10, ' ') + "-5" +
           "\r\n" + hundred.substr(0, 79) +
           "\r\n" + hundred.substr(79) +
           "\r\n"
           "\r\nEND OF SET CONTROL PROGRAM";
}

class ListWriteE2E : public ::testing::Test {
protected:
    // Empties the KVRA folder before each test, so a marker left by an earlier test can neither
    // satisfy nor spoil the read_kvra and list_kvra checks.
    void SetUp() override { clear_kvra(); }
};

TEST_F(ListWriteE2E, ConsoleRecordsAndTheMarkerFile) {
    result r = drive();
    EXPECT_EQ(r.out, console_sequence() + "\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    // The marker is compared with an explicit length of five, so every one of its bytes is
    // checked.
    EXPECT_EQ(read_kvra("FLAG1.TXT"), std::string("\x20\x4F\x4B\x0D\x0A", 5));
}

TEST_F(ListWriteE2E, BadUnitsEndTheRunWithTheirReport) {
    struct row {
        const char* unit;
        const char* report;
    };
    const row rows[] = {
        {"32768", "\r\nrun-time error F6314\r\n- unit number outside -32767 to 32767\r\n"},
        {"-40000", "\r\nrun-time error F6314\r\n- unit number outside -32767 to 32767\r\n"},
        {"15", "\r\nrun-time error F6506\r\n- unit not connected: open it first\r\n"},
    };
    // Each unit runs in a fresh folder. 32768 and -40000 lie outside the range and share one
    // report; 15 is in range but was never opened.
    for (const row& w : rows) {
        SCOPED_TRACE(w.unit);
        clear_kvra();
        result r = drive(w.unit);
        EXPECT_EQ(r.out, console_sequence() + "\r\n");  // the exit still ends the open line
        EXPECT_EQ(r.err, w.report);
        // Status 1 marks the run-time error. The console output equals the good run's, so the bad
        // unit is met only after every console record.
        EXPECT_EQ(r.exit_code, 1u);
        EXPECT_EQ(list_kvra(), std::vector<std::string>{});  // no marker
    }
}

TEST_F(ListWriteE2E, AFileThatWasReadIsCutWhereTheReadStopped) {
    struct row {
        const char* name;
        std::string before;
        std::string after;
    };
    const row rows[] = {
        {"more lines follow", "1\r\n2\r\n3\r\n", "1\r\n OK\r\n"},
        {"last line without line end", "1\r\n2 3", "1\r\n OK\r\n"},
        {"only line", "7", "7 OK\r\n"},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        clear_kvra();
        write_kvra("DATA.TXT", w.before);
        // The read takes the first value and the file is cut where it stopped; the record then
        // follows. "1\r\n2\r\n3\r\n" keeps "1\r\n" and gains " OK\r\n". A lone "7" has no line
        // end, so " OK\r\n" follows the 7 directly.
        result r = drive("after-read");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exit_code, 0u);
        EXPECT_EQ(read_kvra("DATA.TXT"), w.after);
        EXPECT_EQ(read_kvra("FLAG1.TXT"), std::string("\x20\x4F\x4B\x0D\x0A", 5));
    }
}

}  // namespace
