/*
 * Checks the machine around a run's folder and adds one finding line per check to a findings
 * report. The command interpreter and the marker are each judged by probing one file. The process
 * check lists running process names once and counts matches for each row of run_programs through a
 * callback. It then reports each row found running, or a single ok line naming all rows.
 */
#include "check/machine_checks.h"

#include <iterator>

#include "check/file_probe.h"
#include "platform/check_calls.h"
#include "platform/handle.h"
#include "runtime/ascii_case.h"
#include "runtime/environment.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

// Keeps the part after the last backslash; with no backslash, find_last_of gives npos, npos + 1
// wraps to 0, and the whole path is kept.
constexpr std::string_view image_of(std::string_view path) { return path.substr(path.find_last_of('\\') + 1); }

// The programs of a run that must not be running when one starts, and why.
struct running_program {
    std::string_view image;
    std::string_view harm;
};

constexpr running_program run_programs[] = {
    {"setcontrol.exe", "two controllers would use the same files"},
    {image_of(setcontrol::calculation_program),
     "a calculation of an earlier run is still writing the files this run stages and saves"},
    {image_of(setcontrol::final_program), "a final program of an earlier run is still reading the saved outputs"},
};

// Sizes the count array that check_no_other_controller passes to the callback as its context.
constexpr std::size_t program_count = std::size(run_programs);

// context must point to an int array of program_count entries; an equal length plus a case-blind
// prefix match amounts to case-blind equality.
void count_run_programs(const char* image_name, void* context) {
    std::string_view name(image_name);
    auto& counts = *static_cast<int(*)[program_count]>(context);
    for (std::size_t i = 0; i < program_count; ++i)
        if (name.size() == run_programs[i].image.size() && runtime::starts_with_ignoring_case(name, run_programs[i].image))
            ++counts[i];
}

}  // namespace

void check_command_interpreter(findings& report) {
    std::optional<std::string_view> comspec = runtime::find_environment_value("COMSPEC");
    if (!comspec || comspec->empty())
        return report.warning(
            "COMSPEC is not set: the controller runs its copy commands with a cmd.exe found in the current folder or on PATH");
    std::string name(*comspec);
    file_probe probe = probe_file(name);
    // Only a readable file counts; a missing, unreadable or folder target falls through to the
    // warning.
    if (probe.state == file_state::readable) return report.ok("COMSPEC names the command interpreter " + name);
    report.warning("COMSPEC names " + name + ", which " + what_is_wrong(probe) +
                   ": the controller falls back to a cmd.exe found in the current folder or on PATH");
}

void check_marker(findings& report, const std::string& name) {
    // Only a name known to be free is: a folder, or a file that cannot be read, stands in the
    // marker's way as much as a marker does.
    const file_probe probe = probe_file(name);
    if (probe.state == file_state::missing) return report.ok(name + " is not there yet");
    if (probe.state == file_state::unknown)
        return report.problem(name + " " + what_is_wrong(probe) +
                              ": whether a marker of an earlier run is there is not known");
    // Any remaining state, whether readable, unreadable or a folder, means something already holds
    // the name.
    report.problem(name + " is already there: the controller would run every set and then end with run-time error "
                          "F6415 (file already exists); move it away first");
}

void check_no_other_controller(findings& report) {
    int running[program_count] = {};
    // On failure the counts stay zero and are never read.
    if (!platform::list_process_names(count_run_programs, &running))
        return report.warning("the running processes cannot be listed (error " +
                              std::to_string(platform::last_error()) +
                              "): another controller or a program of its run was not looked for");
    bool any = false;
    for (std::size_t i = 0; i < program_count; ++i) {
        if (running[i] == 0) continue;
        any = true;
        // One problem per row with a nonzero count, with the verb chosen by whether the count is
        // one.
        report.problem(count_of(running[i], "process", "processes") + " named " + std::string(run_programs[i].image) +
                       " " + (running[i] == 1 ? "is" : "are") + " already running: " + std::string(run_programs[i].harm));
    }
    if (any) return;
    // "no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running": the controller
    // first, as the check itself may run beside one by another name.
    std::string others;
    // Joins rows from index 1 on: the first has no separator, the last follows " or " and any
    // between follow ", "; with three rows this gives "second or third".
    for (std::size_t i = 1; i < program_count; ++i)
        others += std::string(i == 1 ? "" : i + 1 == program_count ? " or " : ", ") + std::string(run_programs[i].image);
    report.ok("no other " + std::string(run_programs[0].image) + ", and no " + others + ", is running");
}

}  // namespace sc::check
