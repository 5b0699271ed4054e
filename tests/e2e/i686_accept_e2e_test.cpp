// The 32-bit acceptance kit against the 32-bit controller under Wine, on a small subset: each
// 32-bit start takes a minute or more here under emulation, and this case has three (the kit,
// the controller, the final program, whose hand-over block must hold 4-byte handles).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace sc::e2e {
namespace {

TEST(AcceptanceKitI686, TheX86KitPassesItsSubsetAgainstTheX86Controller) {
    if (std::optional<std::string> why = i686_unavailable()) GTEST_SKIP() << *why;
    std::filesystem::remove_all(kvra());
    std::filesystem::create_directories(host_path("C:\\SC-ACCEPT"));
    run_request s;
    s.program = tool("setcontrol-accept", build::win32);
    s.command_line = "setcontrol-accept.exe --only control_negative_set_count";
    s.current_directory = "C:\\SC-ACCEPT";
    s.timeout = std::chrono::minutes(20);
    result r = run(s);
    EXPECT_EQ(r.out, "[1/1] control_negative_set_count ... PASS\r\n1 passed, 0 failed, 0 skipped\r\n")
        << read_file(host_path("C:\\SC-ACCEPT\\setcontrol-accept-report.txt"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_FALSE(file_exists(kvra()));
}

}  // namespace
}  // namespace sc::e2e
