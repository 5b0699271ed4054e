#include "runners/command_runner.h"

#include "platform/files.h"
#include "runners/program_runner.h"
#include "runners/text_string.h"
#include "runtime/environment.h"
#include "runtime/version_code_page.h"

namespace sc::runners {

namespace {

// The interpreter's exit code, or -1 when it did not start or its end is unknown.
std::int32_t exit_code_of(const start_record& record) {
    return record.failure ? -1 : static_cast<std::int32_t>(record.exit_code);
}

}  // namespace

std::int32_t run_shell(const char* command, start_record& record) {
    record = start_record{};
    // Values in the environment table end with a zero byte, so data() is a string.
    std::optional<std::string_view> comspec = runtime::find_environment_value("COMSPEC");
    if (!command) return comspec && platform::file_exists(comspec->data()) ? 1 : 0;

    const char* fallback = runtime::version().other_family() ? "command.com" : "cmd.exe";
    const char* arguments[] = {comspec ? comspec->data() : fallback, "/c", command, nullptr};
    if (comspec) {
        spawn_and_wait(comspec->data(), arguments, record);
        // Only an interpreter that is missing or refused gives way to the fallback.
        if (record.ends_the_search()) return exit_code_of(record);
        if (!record.failure.not_found() && !record.failure.access_denied()) return -1;
    }
    arguments[0] = fallback;
    spawn_and_wait_on_path(fallback, arguments, record);
    return exit_code_of(record);
}

std::int32_t run_shell(const char* command) {
    start_record record;
    return run_shell(command, record);
}

std::int32_t run_command(std::string_view command, start_record& record) {
    runtime::os_buffer<char> text = text_to_string(command);
    if (!text) {
        record = start_record{};  // run_shell, which clears it otherwise, is not reached
        record.failure = runtime::error::from_os(runtime::os_error_number::not_enough_memory);
        runtime::last_error_state() = record.failure;
        return 0;
    }
    return run_shell(text.get(), record) != -1 ? 1 : 0;
}

std::int32_t run_command(std::string_view command) {
    start_record record;
    return run_command(command, record);
}

}  // namespace sc::runners
