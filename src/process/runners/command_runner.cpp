#include "process/runners/command_runner.h"

#include "platform/platform.h"
#include "process/runtime/environment.h"
#include "process/runtime/error_code.h"
#include "process/runtime/process_state.h"
#include "process/runners/program_runner.h"
#include "process/runners/text_string.h"

namespace sc::process {
std::int32_t run_shell(const char* command) {
    // Values in the environment table end with a zero byte, so data() is a string.
    std::optional<std::string_view> comspec = find_environment_value("COMSPEC");
    if (!command) return comspec && os::file_exists(comspec->data()) ? 1 : 0;

    const char* fallback = state().version.other_family() ? "command.com" : "cmd.exe";
    const char* arguments[] = {comspec ? comspec->data() : fallback, "/c", command, nullptr};
    if (comspec) {
        spawn_outcome outcome = start_and_wait(comspec->data(), arguments);
        // Only an interpreter that is missing or refused gives way to the fallback; one that ran
        // is never run a second time, whatever it ended with.
        if (outcome.started) return outcome.status;
        int code = last_error_state().error_code;
        if (code != error_code_value::not_found && code != error_code_value::access_denied) return -1;
    }
    arguments[0] = fallback;
    return start_and_wait_on_path(fallback, arguments).status;
}

std::int32_t run_command(std::string_view command) {
    os_buffer<char> text = text_to_string(command);
    if (!text) {
        set_os_error(os_error_number::not_enough_memory);
        return 0;
    }
    return run_shell(text.get()) != -1 ? 1 : 0;
}

}  // namespace sc::process
