#include "check/machine_checks.h"

#include "check/file_probe.h"
#include "platform/check_calls.h"
#include "platform/handle.h"
#include "runtime/ascii_case.h"
#include "runtime/environment.h"

namespace sc::check {
namespace {

constexpr std::string_view controller_image = "setcontrol.exe";

void count_controllers(const char* image_name, void* context) {
    std::string_view name(image_name);
    if (name.size() == controller_image.size() && runtime::starts_with_ignoring_case(name, controller_image))
        ++*static_cast<int*>(context);
}

}  // namespace

void check_command_interpreter(findings& report) {
    std::optional<std::string_view> comspec = runtime::find_environment_value("COMSPEC");
    if (!comspec || comspec->empty())
        return report.warning(
            "COMSPEC is not set: the controller runs its copy commands with a cmd.exe found in the current folder or on PATH");
    std::string name(*comspec);
    file_probe probe = probe_file(name);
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
    report.problem(name + " is already there: the controller would run every set and then end with run-time error "
                          "F6415 (file already exists); move it away first");
}

void check_no_other_controller(findings& report) {
    int running = 0;
    if (!platform::list_process_names(count_controllers, &running))
        return report.warning("the running processes cannot be listed (error " +
                              std::to_string(platform::last_error()) + "): another controller was not looked for");
    if (running == 0) return report.ok("no other setcontrol.exe is running");
    report.problem(count_of(running, "process", "processes") + " named setcontrol.exe " + (running == 1 ? "is" : "are") +
                   " already running: two controllers would use the same files");
}

}  // namespace sc::check
