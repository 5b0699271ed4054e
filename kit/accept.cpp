// setcontrol-accept.exe: proves on an operator's machine, before deployment, that setcontrol.exe
// does what the operators' guide says, and writes a report that can be sent back when it does not.
//
// Each case of kit/cases.h lays out C:\KVRA (control file, set inputs, the stand-ins under the
// names the controller runs), runs the controller there with the case's standard input and
// environment, and compares its standard output and error, its exit status, every child's command
// line and the files it left, byte for byte (case_runner.h). C:\KVRA is used only when this kit
// made it: a folder it did not make is refused (status 2) and left as it is. This file holds the
// order of a run: the options, the refusals, the cases, the report.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "case_runner.h"
#include "command_line.h"
#include "kit_console.h"
#include "kit_folders.h"
#include "machine_facts.h"
#include "report.h"
#include "sandbox_config.h"
#include "shared/tool_io.h"

namespace {

using namespace sc::kit;

void write_report(const std::string& report_dir, const std::string& report) {
    std::string report_path = report_dir + "\\" + report_name;
    if (!tool_io::write_whole_file(report_path, report)) err("setcontrol-accept: cannot write " + report_path + "\r\n");
}

// A run that does not go ahead still leaves a report saying so, in place of any older one that
// would otherwise look current.
int refuse(const std::string& why, const run_start& start, const kit_options& o) {
    err("setcontrol-accept: " + why + "\r\n");
    write_report(o.report_dir, "setcontrol-accept report\r\n\r\nRefused: " + why + "\r\n\r\n" +
                                   run_lines(start, o.given) + machine_facts(o.kit.controller) +
                                   "\r\nNo case was run: this is no acceptance of the machine.\r\n");
    return 2;
}

// Takes the machine for the run: one kit at a time, C:\KVRA the kit's own, the stand-ins and the
// controller there, the kit's temporary folder made. Why not, when it cannot.
std::optional<std::string> take_the_machine(const kit_files& kit) {
    // One kit at a time: a second would take the first one's C:\KVRA for a folder left behind. A
    // stopped kit's hold ends with it.
    HANDLE one_kit = CreateMutexA(nullptr, FALSE, "Local\\setcontrol-accept");
    DWORD waited = one_kit ? WaitForSingleObject(one_kit, 0) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return "another run of this kit is going on";
    // C:\KVRA is used only when it is the kit's own: a folder left by a stopped kit carries the
    // kit's file and goes; any other is refused and not touched.
    if (exists(kvra)) {
        if (!folder_made_by_kit())
            return "C:\\KVRA exists and was not made by this kit; run it on a staging machine or in "
                   "Windows Sandbox (setcontrol-accept --write-sandbox-config) instead";
        remove_kvra();
        if (exists(kvra)) return "cannot remove C:\\KVRA left by an earlier run of this kit";
    }
    for (const char* tool : {"record_shell.exe", "nuvor_standin.exe", "ravolinex_standin.exe"}) {
        if (!exists(kit.folder + "\\" + tool)) return std::string(tool) + " is missing beside the kit in " + kit.folder;
    }
    if (!exists(kit.controller)) return "no controller at " + kit.controller;
    name_temp_folder();
    clean_up_when_stopped();
    if (!make_temp_folder()) return "cannot make a folder in %TEMP%";
    if (!make_kvra()) {
        clean_up();
        return "cannot make C:\\KVRA";
    }
    return std::nullopt;
}

std::string whole_report(const run_start& start, const kit_options& o, std::size_t run, std::size_t known,
                         const cases_tally& t, const std::string& closing) {
    return "setcontrol-accept report\r\n\r\n" + run_lines(start, o.given) + machine_facts(o.kit.controller) +
           cases_line(run, known, !o.only.empty()) + "Case limit: " + std::to_string(o.case_limit) + " s\r\n" +
           "Run time: " + seconds_since(start.ticks) + "\r\n\r\n" + closing + "\r\nCase run times\r\n" + t.times +
           (t.run_again.empty() ? std::string() : "\r\nCases run again\r\n" + t.run_again) +
           (t.skips.empty() ? std::string() : "\r\nSkipped cases\r\n" + t.skips) +
           (t.failures.empty() ? std::string() : "\r\nFailed cases\r\n" + t.failures);
}

}  // namespace

int main(int argc, char** argv) {
    const run_start start = started_now();
    kit_options o;
    o.kit = locate_kit();
    if (std::optional<std::string> why = read_options(argc, argv, o)) return refuse(*why, start, o);
    std::vector<acceptance_case> all = cases(), chosen;
    if (std::optional<std::string> why = choose_cases(all, o.only, chosen)) return refuse(*why, start, o);
    if (o.list) {
        for (const acceptance_case& c : all) out(c.name + "  " + c.shows + "\r\n");
        return 0;
    }
    if (o.sandbox) return write_sandbox_config(o.kit);
    if (std::optional<std::string> why = take_the_machine(o.kit)) return refuse(*why, start, o);

    cases_tally tally = run_cases(chosen, o.kit, o.case_limit);
    clean_up_at_end();
    std::string closing = std::to_string(tally.passed) + " passed, " + std::to_string(tally.failed) + " failed, " +
                          std::to_string(tally.skipped) + " skipped\r\n";
    write_report(o.report_dir, whole_report(start, o, chosen.size(), all.size(), tally, closing));
    out(closing);
    return tally.failed == 0 ? 0 : 1;
}
