// Both builds with children of both widths under Wine: the whole controller on a one-set quiet
// tool chain whose calculation and final programs report the hand-over block they received. A
// 64-bit child must find 8-byte handles, a 32-bit child 4-byte ones, each the controller's
// standard handles. 32-bit programs run here through emulation (a minute or two per start), so
// the cases hold three 32-bit starts in all; the interpreter and the other programs are 64-bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"
#include "shared/console_texts.h"
#include "shared/stand_in_texts.h"

namespace sc::e2e {
namespace {

const std::string shell = "C:\\TOOLS\\SHELL.EXE";
const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
const std::string ravolinex = "C:\\KVRA\\ravolinex.exe";

const char* name_of(build b) { return b == build::win32 ? "32-bit" : "64-bit"; }
int width_of(build b) { return b == build::win32 ? 4 : 8; }

struct chain {
    const char* name;
    build controller, calculation, final_program;
};

void PrintTo(const chain& c, std::ostream* os) { *os << c.name; }

// The block a child of the given width should receive for three descriptors, put together from
// the handles the controller was started with.
std::string expected_block(const std::int64_t (&handles)[3], std::uint8_t flags, int width) {
    std::string out = {3, 0, 0, 0};
    out.append(3, static_cast<char>(flags));
    for (std::int64_t h : handles)
        for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(static_cast<std::uint64_t>(h) >> (8 * i)));
    return out;
}

class BothWidths : public ::testing::TestWithParam<chain> {
protected:
    void SetUp() override {
        if (std::optional<std::string> why = i686_unavailable()) GTEST_SKIP() << *why;
    }
};

TEST_P(BothWidths, EachChildGetsTheControllersDescriptorsAtItsOwnWidth) {
    const chain& c = GetParam();
    clear_kvra();
    install_tool("record_shell", shell);
    install_tool("report_child", nuvor, c.calculation);
    install_tool("report_child", ravolinex, c.final_program);
    write_kvra("CONTROL.TXT", "1 0\r\n");
    write_kvra("FSM1.TXT", "Set 1\r\n1\r\n");
    write_kvra("D1.TXT", "0 0\r\n1 1\r\n");
    write_kvra("DaridOut.txt", "result of set 1\r\n");  // what a calculation would have left
    set_report_stdout("child out\r\n");
    set_report_stderr("child err\r\n");

    run_request s;
    s.program = setcontrol(c.controller);
    s.set("COMSPEC", shell);
    s.stdin_bytes("");
    s.current_directory = "C:\\";
    s.timeout = std::chrono::minutes(15);
    result r = run(s);

    // What each child writes to its standard output and error lands in the controller's, in the
    // order the children ran.
    using sc::testing::shell_line;
    EXPECT_EQ(r.out, shell_line(" /c copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT") +
                         shell_line(" /c copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat") + "child out\r\n" +
                         shell_line(" /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt") + "child out\r\n" +
                         sc::testing::stop_line);
    EXPECT_EQ(r.err, "child err\r\nchild err\r\n");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(read_kvra("FLAG1.TXT"), " OK\r\n");
    EXPECT_EQ(read_kvra("FSM.TXT"), "Set 1\r\n1\r\n");
    EXPECT_EQ(read_kvra("disc-line.dat"), "0 0\r\n1 1\r\n");
    EXPECT_EQ(read_kvra("DaridOut1.txt"), "result of set 1\r\n");
    EXPECT_EQ(read_shell_log(), (std::vector<std::string>{shell + " /c copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT",
                                                          shell + " /c copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat",
                                                          shell + " /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt"}));

    std::vector<child_report> reports = read_reports();
    ASSERT_EQ(reports.size(), 2u);
    const struct {
        const child_report& report;
        std::string command_line;
        build width;
    } children[] = {{reports[0], nuvor, c.calculation}, {reports[1], ravolinex, c.final_program}};
    for (const auto& child : children) {
        SCOPED_TRACE(child.command_line + " (" + name_of(child.width) + ")");
        EXPECT_EQ(child.report.command_line, child.command_line);
        EXPECT_FALSE(child.report.reserved2_null);
        // Standard input, output and error are files: open, text mode.
        const std::string block = expected_block(r.std_handles, 0x81, width_of(child.width));
        EXPECT_EQ(child.report.cb_reserved2, 4u + (1u + static_cast<unsigned>(width_of(child.width))) * 3);
        EXPECT_EQ(child.report.reserved2, block);
        EXPECT_EQ(child.report.std_types[0], file_type_disk);
        EXPECT_EQ(child.report.std_types[1], file_type_disk);
        EXPECT_EQ(child.report.std_types[2], file_type_disk);
        // The handles in the block are the child's own: each is a disk file in the child too.
        EXPECT_EQ(child.report.own, " 1 1 1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, BothWidths,
    ::testing::Values(
        // The 32-bit controller: a 64-bit calculation program, a 32-bit final program.
        chain{"i686_controller", build::win32, build::win64, build::win32},
        // The 64-bit controller: a 32-bit calculation program, a 64-bit final program.
        chain{"x64_controller", build::win64, build::win32, build::win64}),
    [](const ::testing::TestParamInfo<chain>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sc::e2e
