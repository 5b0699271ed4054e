#include "check/folder_check.h"

#include "check/control_file_check.h"
#include "check/file_probe.h"
#include "check/findings.h"
#include "check/machine_checks.h"
#include "check/program_check.h"
#include "check/saved_outputs_check.h"
#include "check/set_inputs_check.h"
#include "platform/check_calls.h"
#include "platform/handle.h"
#include "runtime/error.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

constexpr int could_not_check = 2;

// The controller's file `path` (C:\KVRA\NUVOR.EXE), in the folder checked instead.
std::string here(const std::string& folder, std::string_view path) { return in_folder(folder, file_name_of(path)); }

// The folder as named, without separators after it, so that file names are joined with one; a
// drive's root ("C:\\") keeps its own.
std::string without_trailing_separator(std::string folder) {
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

}  // namespace

int check_folder(const std::string& named) {
    const std::string folder = without_trailing_separator(named);
    switch (platform::get_entry_kind(folder.c_str())) {
        case platform::entry_kind::folder: break;
        case platform::entry_kind::file:
            write_line("summary: could not check: " + folder + " is a file, not a folder");
            return could_not_check;
        case platform::entry_kind::missing: {
            runtime::error why = runtime::error::from_os(platform::last_error());
            write_line("summary: could not check: the folder " + folder +
                       (why.not_found() ? std::string(" does not exist")
                                        : " cannot be looked at (error " + std::to_string(why.os_error) + ")"));
            return could_not_check;
        }
    }
    findings report;
    check_program(report, here(folder, setcontrol::calculation_program), "the calculation program");
    check_program(report, here(folder, setcontrol::final_program), "the final program");
    check_command_interpreter(report);
    check_marker(report, here(folder, setcontrol::marker_file));
    check_no_other_controller(report);
    // Last: a control file the controller cannot read ends the process here.
    std::optional<control_values> values = read_control_file(report, here(folder, setcontrol::control_file));
    if (!values) return report.summarise("the set inputs were not checked");
    check_control_values(report, *values);
    check_set_inputs(report, folder, values->set_count);
    check_saved_outputs(report, folder, values->set_count);
    return report.summarise();
}

}  // namespace sc::check
