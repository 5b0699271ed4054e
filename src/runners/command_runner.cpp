#include "runners/command_runner.h"

#include "platform/files.h"
#include "runners/program_runner.h"
#include "runners/text_string.h"
#include "runtime/environment.h"
#include "runtime/last_start.h"
#include "runtime/version_code_page.h"

namespace sc::runners {

std::int32_t run_shell(const char* command) {
    runtime::forget_last_start();
    // Values in the environment table end with a zero byte, so data() is a string.
    std::optional<std::string_view> comspec = runtime::find_environment_value("COMSPEC");
    if (!command) return comspec && platform::file_exists(comspec->data()) ? 1 : 0;

    const char* fallback = runtime::version().other_family() ? "command.com" : "cmd.exe";
    const char* arguments[] = {comspec ? comspec->data() : fallback, "/c", command, nullptr};
    std::int32_t exit_code = -1;
    if (comspec) {
        start_outcome r = spawn_and_wait(comspec->data(), arguments, exit_code);
        // Only an interpreter that is missing or refused gives way to the fallback; one that ran
        // is never run a second time, whatever it ended with, even when its end was lost.
        if (r.ran) return r.failure ? -1 : exit_code;
        if (!r.failure.not_found() && !r.failure.access_denied()) return -1;
    }
    arguments[0] = fallback;
    return spawn_and_wait_on_path(fallback, arguments, exit_code).failure ? -1 : exit_code;
}

std::int32_t run_command(std::string_view command) {
    runtime::forget_last_start();
    runtime::os_buffer<char> text = text_to_string(command);
    if (!text) {
        runtime::last_error_state() = runtime::error::from_os(runtime::os_error_number::not_enough_memory);
        return 0;
    }
    return run_shell(text.get()) != -1 ? 1 : 0;
}

}  // namespace sc::runners
