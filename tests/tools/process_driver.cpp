// process_driver.exe: reaches the program and command runners from a Windows command line, for
// the end-to-end tests. It does the process start-up the runners rely on itself (version record,
// descriptor table, code page, environment table, exit routines), then carries out one task
// given after its own name and one blank, and prints what came of it on standard output:
//
//   run <program>|<arguments>   run_program; the texts go in exactly as given, blanks and all
//                               -> "run_status=<n> error_code=<e> os_error=<o>" CR LF
//   run+handles <program>|<arguments>
//                               the same, first printing "handles=<h0> <h1> <h2>" CR LF: the OS
//                               handles of descriptors 0 to 2, in decimal (-1 for none)
//   command <text>              run_command -> "command_status=<n> error_code=<e> os_error=<o>" CR LF
//   shell-null                  run_shell with no command -> "run_shell=<n>" CR LF
//   exit <status>               registers an exit routine that prints "exit routine" CR LF, then
//                               end_process(status)
//   crash                       the same routine, then an access violation under the top-level
//                               exception handler
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "main/start_up.h"
#include "platform/files.h"
#include "platform/standard_handles.h"
#include "platform/this_process.h"
#include "runners/command_runner.h"
#include "runners/program_runner.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/error.h"
#include "runtime/exit.h"
#include "runtime/version_code_page.h"

namespace {

using namespace sc;

void print(std::string_view text) {
    std::uint32_t done = 0;
    platform::write_file(platform::get_std_handle(platform::std_stream::output), text.data(), static_cast<std::uint32_t>(text.size()), done);
}

std::string error_text() {
    const runtime::error& e = runtime::last_error_state();
    return " error_code=" + std::to_string(e.error_code) + " os_error=" + std::to_string(e.os_error) + "\r\n";
}

void say_exit_routine() { print("exit routine\r\n"); }

// The command line after the driver's own name and one blank.
std::string_view task_text() {
    std::string_view line = platform::get_command_line();
    std::size_t at = 0;
    if (!line.empty() && line[0] == '"') {
        at = line.find('"', 1);
        at = at == std::string_view::npos ? line.size() : at + 1;
    } else {
        at = std::min(line.find(' '), line.size());
    }
    return at < line.size() ? line.substr(at + 1) : std::string_view{};
}

int driver_main() {
    main::start_up();  // the product's own start-up, so the children see what its children see

    std::string_view task = task_text();
    std::string_view verb = task.substr(0, task.find(' '));
    std::string_view rest = verb.size() < task.size() ? task.substr(verb.size() + 1) : std::string_view{};
    if (verb == "run+handles") {
        print("handles=" + std::to_string(runtime::descriptor_at(0).handle) + " " +
              std::to_string(runtime::descriptor_at(1).handle) + " " + std::to_string(runtime::descriptor_at(2).handle) +
              "\r\n");
        verb = "run";
    }
    if (verb == "run") {
        std::size_t bar = rest.find('|');
        std::string_view program = rest.substr(0, bar);
        std::string_view arguments = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
        std::int16_t status = runners::run_program(program, arguments);
        print("run_status=" + std::to_string(status) + error_text());
    } else if (verb == "command") {
        std::int32_t status = runners::run_command(rest);
        print("command_status=" + std::to_string(status) + error_text());
    } else if (verb == "shell-null") {
        print("run_shell=" + std::to_string(runners::run_shell(nullptr)) + "\r\n");
    } else if (verb == "exit") {
        runtime::register_exit_routine(say_exit_routine);
        runtime::end_process(static_cast<std::uint32_t>(std::stoul(std::string(rest))));
    } else if (verb == "crash") {
        runtime::register_exit_routine(say_exit_routine);
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    } else {
        print("unknown task\r\n");
        return 2;
    }
    return 0;
}

}  // namespace

int main() {
    runtime::init_version_record();
    int status = runtime::run_under_exception_handler(driver_main);
    runtime::end_process(static_cast<std::uint32_t>(status));
}
