// The acceptance kit under Wine: setcontrol-accept.exe runs every case of kit/cases.h against the
// controller of this build, and must pass them all (those typing at a console run with a Wine
// console on a pseudo-terminal, and are skipped without one); it refuses a C:\KVRA it did not make and
// leaves it as it was; a kit stopped in the middle of a case leaves a folder the next run removes;
// a failed case shows in the report with the bytes expected and seen.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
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

// The report with what differs from run to run written as a fixed word: the times and the
// seconds each case and the run took (their form is checked here), and the Windows build. The
// computer and user are Wine's: the host's name in capitals and the Unix user.
std::string masked_report(const std::string& text) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string computer = host;
    computer = computer.substr(0, computer.find('.')).substr(0, 15);
    for (char& ch : computer) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const passwd* user = getpwuid(getuid());
    const std::pair<std::regex, std::string> masks[] = {
        {std::regex("^Started \\((UTC|local time)\\): \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\r$"),
         "Started ($1): TIME\r"},
        {std::regex("^Computer: " + computer + "\\r$"), "Computer: HOST\r"},
        {std::regex("^User: " + std::string(user ? user->pw_name : "?") + "\\r$"), "User: USER\r"},
        {std::regex("^Windows version: .*\\r$"), "Windows version: VERSION\r"},
        {std::regex("^Controller SHA-256: [0-9a-f]{64}\\r$"), "Controller SHA-256: SUM\r"},
        {std::regex("^(Run time: |  .*: (PASS|FAIL|SKIP), )\\d+\\.\\d s\\r$"), "$1S\r"},
    };
    std::string masked;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at), ending = line.back() == '\n' ? "\n" : "";
        if (!ending.empty()) line.pop_back();
        for (const auto& [pattern, word] : masks) line = std::regex_replace(line, pattern, word);
        masked += line + ending;
        at = end;
    }
    return masked;
}

// The report's lines naming the run, masked, for a run of `controller` with these options.
std::string identity(const std::string& options, const std::string& controller, const char* version = "(none)") {
    return "Started (UTC): TIME\r\nStarted (local time): TIME\r\nComputer: HOST\r\nUser: USER\r\nElevated: yes\r\n"
           "Options: " + options + "\r\nWindows version: VERSION\r\nWindows width: 64-bit\r\nANSI code page: 1252\r\n"
           "Controller: " + controller + "\r\nController version resource: " + version +
           "\r\nController SHA-256: SUM\r\nKit version: " SC_PROJECT_VERSION " (x64)\r\n";
}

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

// The report without its "Cases run again" section, which is shown instead: on a loaded machine
// Wine fails a process start now and then, and the kit runs such a case once more and says so.
std::string without_cases_run_again(const std::string& text) {
    const std::string heading = "\r\nCases run again\r\n";
    std::size_t from = text.find(heading);
    if (from == std::string::npos) return text;
    std::size_t to = text.find("\r\nSkipped cases\r\n", from);
    if (to == std::string::npos) to = text.find("\r\nFailed cases\r\n", from);
    if (to == std::string::npos) to = text.size();
    std::cout << "the kit ran cases again:" << text.substr(from, to - from) << "\n";
    return text.substr(0, from) + text.substr(to);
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

    std::string expected, times, skips;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const char* verdict = cases[i].calculation_other_width && !other_width ? "SKIP" : "PASS";
        expected += progress(i + 1, cases.size(), cases[i].name, verdict);
        times += "  [" + std::to_string(i + 1) + "/" + std::to_string(cases.size()) + "] " + cases[i].name + ": " +
                 verdict + ", S\r\n";
        if (verdict[0] == 'S')
            skips = "\r\nSkipped cases\r\n  " + cases[i].name +
                    ": no stand-ins of the other width beside the kit (the release folder's x86 folder)\r\n";
    }
    std::string closing = std::to_string(cases.size() - (other_width ? 0 : 1)) + " passed, 0 failed, " +
                          (other_width ? "0" : "1") + " skipped\r\n";
    expected += closing;
    // A whole run, named as one, with each case's time.
    EXPECT_EQ(masked_report(without_cases_run_again(report())),
              "setcontrol-accept report\r\n\r\n" +
                  identity("(none)", "C:\\SC-KIT\\x64\\setcontrol.exe", SC_PROJECT_VERSION ".0") + "Cases run: " +
                  std::to_string(cases.size()) + " of " + std::to_string(cases.size()) +
                  "\r\nCase limit: 600 s\r\nRun time: S\r\n\r\n" + closing + "\r\nCase run times\r\n" + times + skips);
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

// The kit's console window shows one line per case and the closing line: the replies it types
// for the controller are not echoed there. The window's text is read back from the console.
TEST(AcceptanceKit, TypedRepliesDoNotShowInTheKitsWindow) {
    fs::remove_all(kvra());
    run_request s = kit_run("");
    s.program = tool("screen_of");
    s.command_line = "screen_of.exe " + tool("setcontrol-accept") + " --controller " + setcontrol() +
                     " --only console_reply_runs_command console_reply_too_long";
    s.stdin_console({});
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 2, "console_reply_runs_command", "PASS") +
                         progress(2, 2, "console_reply_too_long", "PASS") + "2 passed, 0 failed, 0 skipped\r\n")
        << report();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
}

TEST(AcceptanceKit, WithoutAConsoleTheTypedCasesAreSkippedAndSaidSo) {
    fs::remove_all(kvra());
    result r = run(kit_run(" --only console_reply_empty pause_reply_empty"));
    EXPECT_EQ(r.out, progress(1, 2, "pause_reply_empty", "PASS") + progress(2, 2, "console_reply_empty", "SKIP") +
                         "1 passed, 0 failed, 1 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(masked_report(report()),
              "setcontrol-accept report\r\n\r\n" +
                  identity("--controller " + setcontrol() + " --only console_reply_empty pause_reply_empty",
                           setcontrol(), SC_PROJECT_VERSION ".0") +
                  "Cases run: 2 of " + std::to_string(sc::kit::cases().size()) +
                  " (a partial run: --only; not an acceptance of the machine)\r\n"
                  "Case limit: 600 s\r\nRun time: S\r\n\r\n1 passed, 0 failed, 1 skipped\r\n"
                  "\r\nCase run times\r\n  [1/2] pause_reply_empty: PASS, S\r\n  [2/2] console_reply_empty: SKIP, S\r\n"
                  "\r\nSkipped cases\r\n  console_reply_empty: no console to type into (run the kit in a console window)\r\n");
}

TEST(AcceptanceKit, WritesASandboxConfigurationForTheWholeReleaseFolder) {
    fs::remove_all(kvra());
    fs::remove_all(host_path(report_folder));
    // The sandbox needs only that both widths are there; their 32-bit stand-ins may not run here.
    if (!lay_out_release_folder()) fs::create_directories(host_path("C:\\SC-KIT\\x86"));
    fs::copy_file(host_path(tool("nuvor_standin")), host_path("C:\\SC-KIT\\x86\\nuvor_standin.exe"),
                  fs::copy_options::skip_existing);
    run_request s = kit_run("");
    s.program = "C:\\SC-KIT\\x64\\setcontrol-accept.exe";
    s.command_line = "setcontrol-accept.exe --write-sandbox-config";
    result r = run(s);
    const std::string results = report_folder + "\\setcontrol-accept-results";
    EXPECT_EQ(r.out, "setcontrol-accept.wsb written: it maps C:\\SC-KIT (x64 and x86) read-only and " + results +
                         " for the report; the sandbox runs x64\\setcontrol-accept.exe\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(fs::is_directory(host_path(results)));
    EXPECT_FALSE(file_exists(kvra()));

    // The shipped pattern with its two host folders filled in.
    std::string expected = read_file(fs::path(SC_SOURCE_DIR) / "kit" / "setcontrol-accept.wsb");
    for (const auto& [pattern, folder] : {std::pair<std::string, std::string>{
                                              "C:\\Users\\operator\\Downloads\\setcontrol", "C:\\SC-KIT"},
                                          {"C:\\Users\\operator\\Downloads\\setcontrol\\setcontrol-accept-results",
                                           results}}) {
        std::string line = "<HostFolder>" + pattern + "</HostFolder>";
        std::size_t at = expected.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        expected.replace(at, line.size(), "<HostFolder>" + folder + "</HostFolder>");
    }
    EXPECT_EQ(read_file(host_path(report_folder + "\\setcontrol-accept.wsb")), expected);
}

TEST(AcceptanceKit, WritesNoSandboxConfigurationWithoutBothWidths) {
    fs::remove_all(host_path(report_folder));
    // The kit of this build, in a folder with no x64 and x86 beside it.
    std::string kit_folder = tool("setcontrol-accept");
    kit_folder.erase(kit_folder.rfind('\\'));
    std::string release = kit_folder.substr(0, kit_folder.rfind('\\'));
    run_request s = kit_run("");
    s.command_line = "setcontrol-accept.exe --write-sandbox-config";
    result r = run(s);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "setcontrol-accept: " + release + " is not a whole release folder (no x64\\setcontrol-accept.exe); "
                     "unpack the whole zip and run the kit from its x64 or x86 folder\r\n");
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_FALSE(file_exists(host_path(report_folder + "\\setcontrol-accept.wsb")));
}

TEST(AcceptanceKit, RefusesAFolderItDidNotMakeAndLeavesItAsItWas) {
    clear_kvra();
    write_kvra("CONTROL.TXT", "3 1\r\n");
    write_kvra("RESULTS\\DaridOut1.txt", "an operator's result\r\n");
    std::map<std::string, std::string> before = snapshot_of_kvra();
    run_request s = kit_run("");
    write_file(host_path(report_folder + "\\setcontrol-accept-report.txt"), "an older report\r\n");
    result r = run(s);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "setcontrol-accept: C:\\KVRA exists and was not made by this kit; run it on a staging machine or in "
              "Windows Sandbox (setcontrol-accept --write-sandbox-config) instead\r\n");
    EXPECT_EQ(r.exit_code, 2u);
    EXPECT_EQ(snapshot_of_kvra(), before);
    EXPECT_EQ(list_kvra(), (std::vector<std::string>{"CONTROL.TXT", "RESULTS\\DaridOut1.txt"}));
    // The report says so, in place of the older one.
    EXPECT_EQ(masked_report(report()),
              "setcontrol-accept report\r\n\r\nRefused: C:\\KVRA exists and was not made by this kit; run it on a "
              "staging machine or in Windows Sandbox (setcontrol-accept --write-sandbox-config) instead\r\n\r\n" +
                  identity("--controller " + setcontrol(), setcontrol(), SC_PROJECT_VERSION ".0") +
                  "\r\nNo case was run: this is no acceptance of the machine.\r\n");
}

// Options the kit cannot use are refused, with the usage, and the report says why.
TEST(AcceptanceKit, RefusesACaseLimitThatIsNoWholeNumberOfSeconds) {
    fs::remove_all(kvra());
    const std::string usage =
        "usage: setcontrol-accept [--controller PATH] [--only NAME...] [--list] [--keep-report-dir DIR]\r\n"
        "                         [--case-limit SECONDS]\r\n"
        "       setcontrol-accept --write-sandbox-config\r\n";
    const std::string why = "--case-limit takes a whole number of seconds from 1 to 86400";
    for (const char* value : {" 0", " 86401", " 1.5", " -3", " ten", ""}) {
        SCOPED_TRACE(value);
        result r = run(kit_run(" --only quiet_1_sets --case-limit" + std::string(value)));
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, usage + "setcontrol-accept: " + why + "\r\n");
        EXPECT_EQ(r.exit_code, 2u);
        EXPECT_EQ(masked_report(report()),
                  "setcontrol-accept report\r\n\r\nRefused: " + why + "\r\n\r\n" +
                      identity("--controller " + setcontrol() + " --only quiet_1_sets --case-limit" + value, setcontrol(),
                               SC_PROJECT_VERSION ".0") +
                      "\r\nNo case was run: this is no acceptance of the machine.\r\n");
        EXPECT_FALSE(file_exists(kvra()));
    }
}

// The longest case limit, a day, is taken: five digits, the last of them the limit itself.
TEST(AcceptanceKit, TakesACaseLimitOfADay) {
    fs::remove_all(kvra());
    result r = run(kit_run(" --only quiet_1_sets --case-limit 86400"));
    EXPECT_EQ(r.out, progress(1, 1, "quiet_1_sets", "PASS") + "1 passed, 0 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_EQ(masked_report(report()),
              "setcontrol-accept report\r\n\r\n" +
                  identity("--controller " + setcontrol() + " --only quiet_1_sets --case-limit 86400", setcontrol(),
                           SC_PROJECT_VERSION ".0") +
                  "Cases run: 1 of " + std::to_string(sc::kit::cases().size()) +
                  " (a partial run: --only; not an acceptance of the machine)\r\n"
                  "Case limit: 86400 s\r\nRun time: S\r\n\r\n1 passed, 0 failed, 0 skipped\r\n"
                  "\r\nCase run times\r\n  [1/1] quiet_1_sets: PASS, S\r\n");
    EXPECT_FALSE(file_exists(kvra()));
}

// A controller that never ends, and leaves a process of its own running: at the case limit the
// kit ends both, says so in the report, and goes on with the next case.
TEST(AcceptanceKit, ACaseAtItsLimitIsEndedWithAllItStartedAndNamedInTheReport) {
    fs::remove_all(kvra());
    run_request s = kit_run("");
    s.command_line = "setcontrol-accept.exe --controller " + tool("never_ends") +
                     " --only quiet_1_sets pause_reply_empty --case-limit 2";
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 2, "quiet_1_sets", "FAIL") + progress(2, 2, "pause_reply_empty", "FAIL") +
                         "0 passed, 2 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_FALSE(file_exists(kvra()));
    EXPECT_EQ(kit_temp_folders(), std::vector<std::string>{});
    // Of each failed case: its heading, the limit, and the exit status.
    std::string text = report(), seen;
    std::size_t failed = text.find("\r\nFailed cases\r\n");
    ASSERT_NE(failed, std::string::npos) << text;
    for (std::size_t at = text.find("\r\nCase ", failed); at != std::string::npos; at = text.find("\r\nCase ", at + 2)) {
        std::size_t heading_end = text.find("\r\n", at + 2);
        seen += text.substr(at + 2, heading_end - at - 2) + "\r\n";
        std::size_t limit = text.find("\r\n  hit the case limit", heading_end);
        seen += limit == heading_end ? text.substr(limit + 2, text.find("\r\n", limit + 2) - limit) : "(no limit line)\r\n";
        // Nothing of the case before was running when this one started (see never_ends.cpp).
        std::size_t output = text.find("  standard output: ", heading_end);
        std::size_t actual = output == std::string::npos ? output : text.find("    actual:   ", output);
        if (actual != std::string::npos) seen += text.substr(actual, text.find("\r\n", actual) + 2 - actual);
        std::size_t status = text.find("  exit status: ", heading_end);
        for (int line = 0; line < 3 && status != std::string::npos; ++line) {
            std::size_t end = text.find("\r\n", status) + 2;
            seen += text.substr(status, end - status);
            status = end;
        }
    }
    const std::vector<sc::kit::acceptance_case> all = sc::kit::cases();
    std::string expected;
    for (const char* name : {"quiet_1_sets", "pause_reply_empty"})
        for (const auto& c : all)
            if (c.name == name)
                expected += "Case " + c.name + ": " + c.shows +
                            "\r\n  hit the case limit of 2 s (--case-limit): the kit ended the controller and all it "
                            "had started\r\n    actual:   \r\n  exit status: first difference at offset 0\r\n    expected: 0\r\n"
                            "    actual:   (still running at the case limit of 2 s, --case-limit; ended by the kit)\r\n";
    EXPECT_EQ(seen, expected);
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

// The kit run on control_folder_missing alone against the test tool `controller` in place of the
// controller, which must fail that one case; the report it leaves.
std::string failed_missing_folder_case(const std::string& controller) {
    fs::remove_all(kvra());
    run_request s = kit_run(" --only control_folder_missing");
    s.command_line = "setcontrol-accept.exe --controller " + tool(controller) + " --only control_folder_missing";
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 1, "control_folder_missing", "FAIL") + "0 passed, 1 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    return report();
}

TEST(AcceptanceKit, AFailedCaseIsReportedWithTheBytesExpectedAndSeen) {
    // A "controller" that does nothing at all, where the controller must report a missing folder.
    const std::string text = failed_missing_folder_case("do_nothing");
    EXPECT_FALSE(file_exists(kvra()));
    std::size_t failed = text.find("\r\nFailed cases\r\n");
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_EQ(text.substr(failed),
              "\r\nFailed cases\r\n"
              "\r\nCase control_folder_missing: no C:\\KVRA at all, and nothing is made: report F6416, status 1\r\n"
              "  processes in the case's job: 1 (the controller and the programs it started); starts the stand-ins "
              "logged: 0\r\n"
              "  standard error: first difference at offset 0\r\n"
              "    expected: \\r\\nrun-time error F6416: OPEN(C:\\\\KVRA\\\\CONTROL.TXT)\\r\\n- file or folder not found\\r\\n\r\n"
              "    actual:   \r\n"
              "  exit status: first difference at offset 0\r\n"
              "    expected: 1\r\n"
              "    actual:   0\r\n");

    // The run, named, and the machine's facts come first.
    std::size_t known = sc::kit::cases().size();
    EXPECT_EQ(masked_report(text.substr(0, failed)),
              "setcontrol-accept report\r\n\r\n" +
                  identity("--controller " + tool("do_nothing") + " --only control_folder_missing", tool("do_nothing")) +
                  "Cases run: 1 of " + std::to_string(known) +
                  " (a partial run: --only; not an acceptance of the machine)\r\n"
                  "Case limit: 600 s\r\nRun time: S\r\n\r\n0 passed, 1 failed, 0 skipped\r\n"
                  "\r\nCase run times\r\n  [1/1] control_folder_missing: FAIL, S\r\n");
    // The masked sum is the file's own.
    std::string sum;
    {
        std::string command = "sha256sum '" + host_path(tool("do_nothing")).string() + "'";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 128> buffer{};
        if (std::fgets(buffer.data(), buffer.size(), p)) sum = std::string(buffer.data()).substr(0, 64);
        pclose(p);
    }
    std::string line = "\r\nController SHA-256: " + sum + "\r\n";
    EXPECT_EQ(text.substr(text.find("\r\nController SHA-256: "), line.size()), line);
}

// A "controller" right in all the case shows but the folder it leaves: the kit looks at C:\KVRA
// itself, and fails the case on that alone.
TEST(AcceptanceKit, AFolderTheCaseMustNotLeaveFailsTheCaseOnItsOwn) {
    fs::create_directories(host_path("C:\\TOOLS"));
    write_file(host_path("C:\\TOOLS\\MAKES_KVRA.ERR"),
               "\r\nrun-time error F6416: OPEN(C:\\KVRA\\CONTROL.TXT)\r\n- file or folder not found\r\n");
    const std::string text = failed_missing_folder_case("makes_kvra");
    std::size_t failed = text.find("\r\nFailed cases\r\n");
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_EQ(text.substr(failed),
              "\r\nFailed cases\r\n"
              "\r\nCase control_folder_missing: no C:\\KVRA at all, and nothing is made: report F6416, status 1\r\n"
              "  processes in the case's job: 1 (the controller and the programs it started); starts the stand-ins "
              "logged: 0\r\n"
              "  C:\\KVRA exists: first difference at offset 0\r\n"
              "    expected: no\r\n"
              "    actual:   yes\r\n");
    fs::remove_all(kvra());
    fs::remove(host_path("C:\\TOOLS\\MAKES_KVRA.ERR"));
}

// A start the system fails, here the calculation stand-in ending before its first line at its
// first start (NUVOR_FAIL_FIRST_START), as Wine's now and then: the case runs once more and
// passes, and the report keeps what its first run saw.
TEST(AcceptanceKit, ACaseWhoseStartTheSystemFailedRunsOnceMoreAndIsReported) {
    fs::remove_all(kvra());
    const std::string marker = report_folder + "\\first-start-failed";
    fs::remove(host_path(marker));
    run_request s = kit_run(" --only quiet_1_sets");
    s.set("NUVOR_FAIL_FIRST_START", marker);
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 1, "quiet_1_sets", "PASS") + "1 passed, 0 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0u);
    EXPECT_TRUE(file_exists(host_path(marker)));

    std::string text = report();
    std::size_t again = text.find("\r\nCases run again\r\n");
    ASSERT_NE(again, std::string::npos) << text;
    // Its heading, the processes against the starts logged, and each output that differed.
    std::string seen;
    for (std::size_t at = again; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (line.rfind("    ", 0) != 0) seen += line + "\n";
        at = end + 2;
    }
    EXPECT_EQ(seen,
              "\nCases run again\n\n"
              "Case quiet_1_sets: run again, its first run saw a start the system failed\n"
              "  processes in the case's job: 6 (the controller and the programs it started); starts the stand-ins "
              "logged: 4\n"
              "  standard output: first difference at offset 104\n"
              "  standard error: first difference at offset 0\n"
              "  children's command lines: first difference at offset 134\n"
              "  children's standard handle types: first difference at offset 28\n"
              "  children's hand-over blocks: first difference at offset 268\n"
              "  children's own handles (the type behind each handed-over handle): first difference at offset 32\n"
              "  C:\\KVRA\\DaridOut1.txt: first difference at offset 0\n");
}

// The kit's own start of the controller failing, here for good (a file that is no program): the
// case runs once more, as for a start Wine fails now and then, fails again, and the report shows
// both runs.
TEST(AcceptanceKit, AControllerTheKitCannotStartIsTriedTwiceAndFails) {
    fs::remove_all(kvra());
    const std::string controller = report_folder + "\\not-a-program.exe";
    run_request s = kit_run("");  // makes the report folder, where the file is put
    write_file(host_path(controller), "not a program\r\n");
    s.command_line = "setcontrol-accept.exe --controller " + controller + " --only quiet_1_sets";
    result r = run(s);
    EXPECT_EQ(r.out, progress(1, 1, "quiet_1_sets", "FAIL") + "0 passed, 1 failed, 0 skipped\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_FALSE(file_exists(kvra()));
    EXPECT_EQ(kit_temp_folders(), std::vector<std::string>{});

    std::string shows;
    for (const sc::kit::acceptance_case& c : sc::kit::cases())
        if (c.name == "quiet_1_sets") shows = c.shows;
    const std::string not_run = "  not run: cannot start " + controller + " in a job of its own (error 193)\r\n";
    std::string text = report();
    std::size_t times = text.find("\r\nCase run times\r\n");
    ASSERT_NE(times, std::string::npos) << text;
    EXPECT_EQ(masked_report(text.substr(times)),
              "\r\nCase run times\r\n  [1/1] quiet_1_sets: FAIL, S\r\n"
              "\r\nCases run again\r\n"
              "\r\nCase quiet_1_sets: run again, its first run saw a start the system failed\r\n" +
                  not_run +
                  "\r\nFailed cases\r\n"
                  "\r\nCase quiet_1_sets: " +
                  shows + "\r\n" + not_run);
}

}  // namespace
}  // namespace sc::e2e
