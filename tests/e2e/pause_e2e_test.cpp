// The pause under Wine with a console as standard input: a reply run as a command, an over-long
// reply. The run is set count -1 in monitor mode, so its one pause is the end-of-run pause.
// Replies from redirected input, input that ends and no input at all are cases of the
// acceptance kit (kit/cases.h), run under Wine by accept_e2e_test.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "kit/cases.h"

namespace sc::e2e {
namespace {

using sc::kit::before_pause;
using sc::kit::copy_reply;
using sc::kit::stopped;
using sc::testing::reply_too_long;

spec pause_run() {
    clear_kvra();
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    write_kvra("CONTROL.TXT", "-1 1\r\n");
    spec s;
    s.program = setcontrol();
    return s;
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
    EXPECT_EQ(r.out, before_pause + reply_too_long + stopped);
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_FALSE(file_exists(kvra() / "SEEN.TXT"));
}

}  // namespace
}  // namespace sc::e2e
