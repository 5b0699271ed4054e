// The 32-bit pre-flight check under Wine, once: the x86 setcontrol-check.exe on a folder holding
// a 64-bit and a 32-bit program reads both widths with the controller's probe, lists the running
// processes from a 32-bit process on 64-bit Windows, reads the control file and changes nothing.
// One 32-bit start (a minute or two under emulation); skipped with the reason where 32-bit
// programs cannot run here.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "harness.h"

namespace {

using namespace sc::e2e;

TEST(I686Check, The32BitCheckSeesBothWidthsAndChangesNothing) {
    if (std::optional<std::string> why = i686_unavailable()) GTEST_SKIP() << *why;
    clear_kvra();
    install_tool("nuvor_standin", "C:\\KVRA\\NUVOR.EXE");
    install_tool("ravolinex_standin", "C:\\KVRA\\ravolinex.exe", build::win32);
    write_kvra("CONTROL.TXT", "1 0\r\n");
    write_kvra("FSM1.TXT", "set 1\r\n");
    write_kvra("D1.TXT", "line 1\r\n");
    date_kvra_files_back();
    const auto before = kvra_facts();

    run_request s;
    s.program = tool("setcontrol-check", build::win32);
    s.command_line = "setcontrol-check.exe";
    s.set("COMSPEC", "C:\\windows\\system32\\cmd.exe");
    s.timeout = std::chrono::minutes(10);
    result r = run(s);

    EXPECT_EQ(r.out,
              "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a 64-bit program\r\n"
              "ok: the final program C:\\KVRA\\ravolinex.exe is a 32-bit program\r\n"
              "ok: COMSPEC names the command interpreter C:\\windows\\system32\\cmd.exe\r\n"
              "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
              "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n"
              "ok: C:\\KVRA\\CONTROL.TXT reads set count 1, monitor flag 0\r\n"
              "ok: the inputs of set 1 are there and readable (FSM1.TXT, D1.TXT)\r\n"
              "ok: the saved output of set 1 (DaridOut1.txt) is not there yet or can be written\r\n"
              "summary: ready: no problems, no warnings\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(kvra_facts() == before);
}

}  // namespace
