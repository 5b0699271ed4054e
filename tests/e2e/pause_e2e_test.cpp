// The pause under Wine: replies from redirected standard input and from a console, a reply run
// as a command, an over-long reply, input that ends, and no standard input at all. The run is
// set count -1 in monitor mode, so its one pause is the end-of-run pause.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "support/console_texts.h"

namespace sc::e2e {
namespace {

const std::string& too_long = sc::testing::reply_too_long;
using sc::testing::prompt;
const std::string final_out = "ravolinex: 0 set outputs summarised in C:\\KVRA\\SUMMARY.TXT\r\n";
const std::string before_pause = final_out + "END OF SET CONTROL PROGRAM\r\n" + prompt;
const std::string stopped = "\r\n" + sc::testing::stop_line + "\r\n";
const std::string copy_reply = "copy c:\\KVRA\\CONTROL.TXT c:\\KVRA\\SEEN.TXT";

spec pause_run() {
    clear_kvra();
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    write_kvra("CONTROL.TXT", "-1 1\r\n");
    spec s;
    s.program = setcontrol();
    return s;
}

TEST(PauseUnderWine, RedirectedReplyRunsThroughTheInterpreter) {
    spec s = pause_run();
    s.stdin_bytes(copy_reply + "\r\n");
    result r = run(s);
    EXPECT_EQ(r.out, before_pause + stopped);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(read_kvra("SEEN.TXT"), "-1 1\r\n");
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
}

TEST(PauseUnderWine, ExhaustedInputEndsTheRunWithItsReport) {
    spec s = pause_run();
    s.stdin_bytes("");
    result r = run(s);
    EXPECT_EQ(r.out, before_pause + "\r\n");
    EXPECT_EQ(r.err, "\r\nrun-time error F6501: WRITE(CON)\r\n- end of file\r\n");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_FALSE(file_exists(kvra() / "FLAG1.TXT"));
}

// No standard input at all, as some schedulers start a program: the pause goes on at once.
TEST(PauseUnderWine, WithoutStandardInputThePauseGoesOn) {
    spec s = pause_run();
    s.stdin_closed();
    result r = run(s);
    EXPECT_EQ(r.out, before_pause + stopped);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
}

TEST(PauseUnderWine, ConsoleReplyRunsThroughTheInterpreter) {
    spec s = pause_run();
    s.stdin_console({copy_reply});
    result r = run(s);
    EXPECT_EQ(r.out, before_pause + stopped);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(read_kvra("SEEN.TXT"), "-1 1\r\n");
}

TEST(PauseUnderWine, OverLongConsoleReplyIsNotRun) {
    spec s = pause_run();
    s.stdin_console({copy_reply + std::string(130, ' ') + "x"});
    result r = run(s);
    EXPECT_EQ(r.out, before_pause + too_long + stopped);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_FALSE(file_exists(kvra() / "SEEN.TXT"));
}

}  // namespace
}  // namespace sc::e2e
