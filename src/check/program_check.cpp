#include "check/program_check.h"

#include "check/file_probe.h"
#include "platform/check_calls.h"
#include "platform/files.h"
#include "runners/program_width.h"

namespace sc::check {
namespace {

// Told by the controller's probe for a file that is no PE image of a machine it knows: a width
// no image has.
constexpr int no_known_machine = 0;

}  // namespace

void check_program(findings& report, const std::string& name, std::string_view role) {
    const std::string subject = std::string(role) + " " + name;
    file_probe probe = probe_file(name);
    if (probe.state != file_state::readable) return report.problem(subject + " " + what_is_wrong(probe));
    platform::handle h = platform::create_file(name.c_str(), platform::access_read, platform::creation::open_existing);
    if (h == platform::no_handle) {
        probe = {file_state::unreadable, runtime::error::from_os(platform::last_error())};
        return report.problem(subject + " " + what_is_wrong(probe));
    }
    // The very probe the controller runs before each start to choose the child's handle width.
    int width = runners::handle_width_of_file(h, no_known_machine);
    platform::close_handle(h);
    if (width == no_known_machine)
        return report.problem(subject + " is not a Windows program for x86, x64 or arm64 (or its header cannot be read)");
    if (width > platform::native_system_width())
        return report.problem(subject + " is a 64-bit program, which this 32-bit Windows cannot run");
    report.ok(subject + (width == 8 ? " is a 64-bit program" : " is a 32-bit program"));
}

}  // namespace sc::check
