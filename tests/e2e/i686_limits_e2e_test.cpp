// A 32-bit calculation under the x64 controller's step limit, under Wine: the 32-bit program and
// the child it started are in the controller's job and are ended with it. The 32-bit program is
// hangs_after_child.exe of the i686 build; its late child is the 64-bit one (SC_LATE_CHILD),
// since a child a 32-bit program starts takes minutes to start here under emulation. The
// emulated start itself (one or two minutes, spent before the controller lets the child run)
// does not count against the step's limit. See limits_e2e_test.cpp for watch_run.exe and the
// late child.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "stand_in_chain.h"

namespace sc::e2e {
namespace {

TEST(I686Limits, AThirtyTwoBitCalculationIsEndedWithItsChildAtTheStepLimit) {
    if (std::optional<std::string> why = i686_unavailable()) GTEST_SKIP() << *why;
    const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
    clear_kvra();
    install_tool("hangs_after_child", nuvor, build::win32);
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe");
    write_kvra("CONTROL.TXT", "1 0\r\n");
    write_set_inputs(kvra(), 1);
    run_request s;
    s.program = tool("watch_run");
    // watch_run stays 25 s past the controller's end; the late child writes its file after 20 s.
    s.command_line = "watch_run.exe wait 25 " + setcontrol();
    s.set("COMSPEC", "C:\\windows\\system32\\cmd.exe");
    s.set("SETCONTROL_STEP_LIMIT", "10");
    s.set("SC_LATE_CHILD", tool("hangs_after_child"));
    s.set("SC_LATE_SECONDS", "20");
    s.timeout = std::chrono::milliseconds(900000);
    result r = run(s);
    EXPECT_EQ(r.exit_code, 6u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\r\nlimit stop in set 1: program " + nuvor +
                         " passed the step limit of 10 s; its processes were ended\r\n");
    EXPECT_EQ(read_kvra("LATE.LOG"), "started " + nuvor + "\r\nlate child running\r\n");
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\LATE.TXT")));
    EXPECT_FALSE(file_exists(host_path("C:\\KVRA\\FLAG1.TXT")));
}

}  // namespace
}  // namespace sc::e2e
