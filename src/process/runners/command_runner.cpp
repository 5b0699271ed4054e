#include "process/runners/command_runner.h"

#include "platform/platform.h"
#include "process/runners/program_runner.h"
#include "process/runners/text_string.h"
#include "process/runtime/environment.h"
#include "process/runtime/process_state.h"

namespace sc::process {

std::int32_t run_shell(const char* command) {
    // Values in the environment table end with a zero byte, so data() is a string.
    std::optional<std::string_view> comspec = find_environment_value("COMSPEC");
    if (!command) return comspec && os::file_exists(comspec->data()) ? 1 : 0;

    const char* fallback = state().version.other_family() ? "command.com" : "cmd.exe";
    const char* arguments[] = {comspec ? comspec->data() : fallback, "/c", command, nullptr};
    std::int32_t exit_code = -1;
    if (comspec) {
        error e = start_and_wait(comspec->data(), arguments, exit_code);
        // Only an interpreter that is missing or refused gives way to the fallback; one that ran
        // is never run a second time, whatever it ended with.
        if (!e) return exit_code;
        if (e.error_code != error_code_value::not_found && e.error_code != error_code_value::access_denied) return -1;
    }
    arguments[0] = fallback;
    return start_and_wait_on_path(fallback, arguments, exit_code) ? -1 : exit_code;
}

std::int32_t run_command(std::string_view command) {
    os_buffer<char> text = text_to_string(command);
    if (!text) {
        last_error_state() = error::from_os(os_error_number::not_enough_memory);
        return 0;
    }
    return run_shell(text.get()) != -1 ? 1 : 0;
}

}  // namespace sc::process
