// The acceptance kit under Wine: setcontrol-accept.exe runs every case of kit/cases.h against the
// controller of this build, and must pass them all (those typing at a console run with a Wine
// console on a pseudo-terminal, and are skipped without one); it refuses a C:\KVRA it did not make and
// leaves it as it was; a kit stopped in the middle of a case leaves a folder the next run removes;
// a failed case shows in the report with the bytes expected and seen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "harness.h"
#include "kit/cases.h"

namespace sc::e2e {
namespace {

namespace fs = std::filesystem;

const std::string report_folder = "C:\\SC-ACCEPT";

run_request kit_run(const std::string& arguments) {
    fs::create_directories(host_path(report_folder));
    fs::remove(host_path(report_folder + "\\setcontrol-accept-report.txt"));
    run_request s;
    s.program = tool("setcontrol-accept");
    s.command_line = "setcontrol-accept.exe --controller " + setcontrol() + arguments;
    s.current_directory = report_folder;
    s.timeout = std::chrono::milliseconds(1200000);
    return s;
}

std::string progress(std::size_t i, std::size_t n, const std::string& name, const char* verdict) {
    return "[" + std::to_string(i) + "/" + std::to_string(n) + "] " + name + " ... " + verdict + "\r\n";
}

std::string report() { return read_file(host_path(report_folder + "\\setcontrol-accept-report.txt")); }

// Folders the kit left in Wine's %TEMP% (C:\users\<user>\Temp in Wine 8, AppData\Local\Temp
// on Windows).
std::vector<std::string> kit_temp_folders() {
    std::vector<std::string> left;
    for (const auto& user : fs::directory_iterator(drive_c() / "users")) {
        for (fs::path temp : {user.path() / "Temp", user.path() / "AppData" / "Local" / "Temp"}) {
            if (!fs::is_directory(temp)) continue;
            for (const auto& entry : fs::directory_iterator(temp))
                if (entry.path().filename().string().rfind("setcontrol-accept-", 0) == 0) left.push_back(entry.path());
        }
    }
    return left;
}

std::map<std::string, std::string> snapshot_of_kvra() {
    std::map<std::string, std::string> files;
    for (const std::string& name : list_kvra()) files[name] = read_kvra(name);
    return files;
}

// The release's layout in C:\SC-KIT: x64\ with the controller, the check, the kit and its
// stand-ins of this build, x86\ with the 32-bit ones when 32-bit programs can run here. Returns
// whether they can.
bool lay_out_release_folder() {
    fs::path top = host_path("C:\\SC-KIT");
    fs::remove_all(top);
    const char* const programs[] = {"setcontrol-accept", "setcontrol-check", "nuvor_standin", "ravolinex_standin",
                                    "record_shell"};
    fs::create_directories(top / "x64");
    fs::copy_file(host_path(setcontrol()), top / "x64" / "setcontrol.exe");
    for (const char* p : programs) fs::copy_file(host_path(tool(p)), top / "x64" / (std::string(p) + ".exe"));
    if (i686_unavailable()) return false;
    fs::create_directories(top / "x86");
    for (const char* p : programs)
        fs::copy_file(host_path(tool(p, build::win32)), top / "x86" / (std::string(p) + ".exe"));
    return true;
}

TEST(AcceptanceKit, EveryCasePassesAgainstThisBuild) {
    fs::remove_all(kvra());
    bool other_width = lay_out_release_folder();
    std::vector<sc::kit::acceptance_case> cases = sc::kit::cases();
    // The kit as an operator runs it: from the release folder, on the controller beside it, in a
    // console (a Wine console on a pseudo-terminal) for the cases that type their replies.
    run_request s = kit_run("");
    s.program = "C:\\SC-KIT\\x64\\setcontrol-accept.exe";
    s.command_line = s.program;
    s.stdin_console({});
    result r = run(s);

    std::string expected;
    for (std::size_t i = 0; i < cases.size(); ++i)
        expected += progress(i + 1, cases.size(), cases[i].name,
                             cases[i].calculation_other_width && !other_width ? "SKIP" : "PASS");
    std::string closing = std::to_string(cases.size() - (other_width ? 0 : 1)) + " passed, 0 failed, " +
                          (other_width ? "0" : "1") + " skipped\r\n";
    expected += closing;
    if (!other_width) std::cout << "the 32-bit case is skipped: " << *i686_unavailable() << "\n";
    EXPECT_EQ(r.out, expected) << report();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_FALSE(file_exists(kvra()));
    EXPECT_EQ(kit_temp_folders(), std::vector<std::string>{});
    // scripts/test.sh shows this line from ctest's log.
    std::size_t last = r.out.rfind("\r\n", r.out.size() - 3);
    std::string line = r.out.substr(last == std::string::npos ? 0 : last + 2);
    std::cout << "setcontrol-accept under Wine: " << line.substr(0, line.find('\r')) << "\n";
}

TEST(AcceptanceKit, WithoutAConsoleTheTypedCasesAreSkippedAndSaidSo) {
    fs::remove_all(kvra());
    result r = run(kit_run(" --only console_reply_empty pause_reply_empty"));
    EXPECT_EQ(r.out, progress(1, 2, "pause_reply_empty", "PASS") + progress(2, 2, "console_reply_empty", "SKIP") +
                         "1 passed, 0 failed, 1 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    std::string text = report();
    std::size_t skipped = text.find("\r\nSkipped cases\r\n");
    ASSERT_NE(skipped, std::string::npos) << text;
    EXPECT_EQ(text.substr(skipped),
              "\r\nSkipped cases\r\n  console_reply_empty: no console to type into (run the kit in a console window)\r\n");
}

TEST(AcceptanceKit, WritesASandboxConfigurationForItsOwnFolder) {
    fs::remove_all(kvra());
    fs::remove_all(host_path(report_folder));
    run_request s = kit_run("");
    s.command_line = "setcontrol-accept.exe --write-sandbox-config";
    result r = run(s);
    std::string kit_folder = tool("setcontrol-accept");
    kit_folder.erase(kit_folder.rfind('\\'));
    const std::string results = report_folder + "\\setcontrol-accept-results";
    EXPECT_EQ(r.out, "setcontrol-accept.wsb written: it maps " + kit_folder + " read-only and " + results +
                         " for the report\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(fs::is_directory(host_path(results)));
    EXPECT_FALSE(file_exists(kvra()));

    // The shipped pattern with its two host folders filled in.
    std::string expected = read_file(fs::path(SC_SOURCE_DIR) / "kit" / "setcontrol-accept.wsb");
    for (const auto& [pattern, folder] : {std::pair<std::string, std::string>{
                                              "C:\\Users\\operator\\Downloads\\setcontrol\\x64", kit_folder},
                                          {"C:\\Users\\operator\\Downloads\\setcontrol\\setcontrol-accept-results",
                                           results}}) {
        std::string line = "<HostFolder>" + pattern + "</HostFolder>";
        std::size_t at = expected.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        expected.replace(at, line.size(), "<HostFolder>" + folder + "</HostFolder>");
    }
    EXPECT_EQ(read_file(host_path(report_folder + "\\setcontrol-accept.wsb")), expected);
}

TEST(AcceptanceKit, RefusesAFolderItDidNotMakeAndLeavesItAsItWas) {
    clear_kvra();
    write_kvra("CONTROL.TXT", "3 1\r\n");
    write_kvra("RESULTS\\DaridOut1.txt", "an operator's result\r\n");
    std::map<std::string, std::string> before = snapshot_of_kvra();
    result r = run(kit_run(""));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "setcontrol-accept: C:\\KVRA exists and was not made by this kit; run it on a staging machine or in "
              "Windows Sandbox (setcontrol-accept --write-sandbox-config) instead\r\n");
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(snapshot_of_kvra(), before);
    EXPECT_EQ(list_kvra(), (std::vector<std::string>{"CONTROL.TXT", "RESULTS\\DaridOut1.txt"}));
}

TEST(AcceptanceKit, AKitStoppedInACaseLeavesAFolderTheNextRunRemoves) {
    fs::remove_all(kvra());
    // The "controller" ends the kit that started it, in the middle of the case.
    run_request stopped = kit_run(" --only quiet_1_sets");
    stopped.command_line = "setcontrol-accept.exe --controller " + tool("stop_parent") + " --only quiet_1_sets";
    result first = run(stopped);
    EXPECT_EQ(first.exit_code, 9u);
    EXPECT_EQ(first.out, "[1/1] quiet_1_sets ... ");
    ASSERT_TRUE(file_exists(kvra() / "MADE-BY-SETCONTROL-ACCEPT.TXT"));
    ASSERT_TRUE(file_exists(kvra() / "CONTROL.TXT"));
    ASSERT_EQ(kit_temp_folders().size(), 1u);

    result next = run(kit_run(" --only quiet_1_sets"));
    EXPECT_EQ(next.out, progress(1, 1, "quiet_1_sets", "PASS") + "1 passed, 0 failed, 0 skipped\r\n") << report();
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(next.exit_code, 0u);
    EXPECT_FALSE(file_exists(kvra()));
    EXPECT_EQ(kit_temp_folders(), std::vector<std::string>{});
}

TEST(AcceptanceKit, AFailedCaseIsReportedWithTheBytesExpectedAndSeen) {
    fs::remove_all(kvra());
    // A "controller" that does nothing at all, where the controller must report a missing folder.
    run_request s = kit_run(" --only control_folder_missing");
    s.command_line = "setcontrol-accept.exe --controller " + tool("do_nothing") + " --only control_folder_missing";
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 1, "control_folder_missing", "FAIL") + "0 passed, 1 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_FALSE(file_exists(kvra()));

    std::string text = report();
    std::size_t failed = text.find("\r\nFailed cases\r\n");
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_EQ(text.substr(failed),
              "\r\nFailed cases\r\n"
              "\r\nCase control_folder_missing: no C:\\KVRA at all, and nothing is made: report F6416, status 1\r\n"
              "  standard error: first difference at offset 0\r\n"
              "    expected: \\r\\nrun-time error F6416: OPEN(C:\\\\KVRA\\\\CONTROL.TXT)\\r\\n- file or folder not found\\r\\n\r\n"
              "    actual:   \r\n"
              "  exit status: first difference at offset 0\r\n"
              "    expected: 1\r\n"
              "    actual:   0\r\n");

    // The machine's facts come first: those this test can know exactly.
    std::map<std::string, std::string> facts;
    std::size_t at = text.find("\r\n\r\n") + 4;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos && end != at; at = end + 2) {
        std::string line = text.substr(at, end - at);
        std::size_t colon = line.find(": ");
        facts[line.substr(0, colon)] = colon == std::string::npos ? "" : line.substr(colon + 2);
    }
    std::string sum;
    {
        std::string command = "sha256sum '" + host_path(tool("do_nothing")).string() + "'";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 128> buffer{};
        if (std::fgets(buffer.data(), buffer.size(), p)) sum = std::string(buffer.data()).substr(0, 64);
        pclose(p);
    }
    EXPECT_EQ(facts["Controller"], tool("do_nothing"));
    EXPECT_EQ(facts["Controller SHA-256"], sum);
    EXPECT_EQ(facts["Controller version resource"], "(none)");
    EXPECT_EQ(facts["Windows width"], "64-bit");
    EXPECT_EQ(facts["Kit version"], "1.1.0 (x64)");
    EXPECT_EQ(facts.size(), 7u);
}

}  // namespace
}  // namespace sc::e2e
