/*
 * Starts programs and waits for them to end. start_and_wait locates the file, builds the command
 * line, creates the child with a hand-over block at the child's handle width and waits for its
 * exit code, recording any failure through set_os_error. start_and_wait_on_path retries over PATH
 * after a not-found failure when the name has no slash. The spawn functions return just the
 * status, and run_program converts its texts, splits the arguments and cuts the status to 16 bits.
 */
#include "process/program_runner.h"

#include <new>
#include <vector>

#include "platform/platform.h"
#include "process/argument_vector.h"
#include "process/command_line.h"
#include "process/environment.h"
#include "process/error_code.h"
#include "process/handover_block.h"
#include "process/process_state.h"
#include "process/program_lookup.h"
#include "process/program_width.h"
#include "process/text_string.h"

namespace sc::process {
namespace {

lead_byte_test process_lead_bytes() {
    const process_state& s = state();
    // A single-byte code page has no lead bytes, so an empty test is given.
    if (!s.double_byte) return {};
    std::uint32_t code_page = s.code_page;
    // The code page is copied into the test so it does not read the process state later.
    return [code_page](unsigned char c) { return os::is_lead_byte(code_page, c); };
}

bool exists_on_disk(const std::string& name, std::uint32_t& error) {
    if (os::file_exists(name.c_str())) return true;
    // Read at once, before any later call can overwrite the OS error.
    error = os::last_error();
    return false;
}

// The descriptor table as the child is told of it, at the child's handle width.
std::vector<std::uint8_t> block_for_child(const std::string& application) {
    std::vector<descriptor> table;
    table.reserve(static_cast<std::size_t>(descriptor_count()));
    // Every slot is copied, so write_handover_block can drop unused ones at the end itself.
    for (int fd = 0; fd < descriptor_count(); ++fd) table.push_back(descriptor_at(fd));
    return write_handover_block(table, handle_width_for_program(application));
}

spawn_outcome fail_with(std::uint32_t os_error) {
    set_os_error(os_error);
    return {};
}

// Creates the process and waits for it; the handles are closed, process first, either way.
spawn_outcome create_and_wait(const std::string& application, char* command_line) {
    os::process_handles child;
    {
        std::vector<std::uint8_t> block = block_for_child(application);  // lives just around the creation
        os::process_request request;
        request.application = application.c_str();
        request.command_line = command_line;
        request.reserved = block.data();
        request.reserved_size = static_cast<std::uint16_t>(block.size());
        if (!os::create_process(request, child)) return fail_with(os::last_error());
    }
    std::uint32_t code = 0;
    // The exit code is asked for only after the wait saw the process end.
    bool ended = os::wait_for_process(child.process) && os::get_exit_code(child.process, code);
    // The error is taken before the closes, which could overwrite it.
    std::uint32_t error = ended ? 0 : os::last_error();
    os::close_handle(child.process);
    os::close_handle(child.thread);
    if (!ended) return fail_with(error);  // it ran, but what it came to is unknown
    return {true, static_cast<std::int32_t>(code)};
}

}  // namespace

spawn_outcome start_and_wait(const char* file_name, const char* const* arguments) {
    try {
        located_file file = locate_program_file(file_name, process_lead_bytes(), exists_on_disk);
        if (!file.found) return fail_with(file.os_error);
        os_buffer<char> command_line = build_command_line(arguments);
        if (!command_line) return {};
        return create_and_wait(file.name, command_line.get());
    } catch (const std::bad_alloc&) {
        return fail_with(os_error_number::not_enough_memory);
    }
}

spawn_outcome start_and_wait_on_path(const char* file_name, const char* const* arguments) {
    spawn_outcome outcome = start_and_wait(file_name, arguments);
    // Only a not-found failure leads on to the search; a started program or any other error
    // returns at once.
    if (outcome.started || last_error_state().error_code != error_code_value::not_found) return outcome;
    lead_byte_test lead = process_lead_bytes();
    // A name with a slash is never searched for on PATH.
    if (contains_slash(file_name, lead)) return outcome;
    std::optional<std::string_view> path = find_environment_value("PATH");
    if (!path) return outcome;
    // One buffer is reused for every candidate.
    os_buffer<char> candidate = allocate_buffer<char>(path_search::buffer_size);
    if (!candidate) return outcome;

    path_search search(*path, file_name, lead);
    bool two_slashes = false;
    while (search.next(candidate.get(), two_slashes)) {
        outcome = start_and_wait(candidate.get(), arguments);
        if (outcome.started) return outcome;
        // A folder that is there but refuses the start ends the search, unless it is a network
        // path, where such failures can come from one unreachable server.
        if (last_error_state().error_code != error_code_value::not_found && !two_slashes) break;
    }
    // The last candidate's outcome, or the first attempt's when PATH yields none.
    return outcome;
}

std::int32_t spawn_and_wait(const char* file_name, const char* const* arguments) {
    return start_and_wait(file_name, arguments).status;
}

std::int32_t spawn_and_wait_on_path(const char* file_name, const char* const* arguments) {
    return start_and_wait_on_path(file_name, arguments).status;
}

std::int16_t run_program(std::string_view program, std::string_view arguments) {
    os_buffer<char> program_string = text_to_string(program);
    // The arguments are converted only when the program name was.
    os_buffer<char> argument_string = program_string ? text_to_string(arguments) : nullptr;
    argument_vector vector;
    // The program name goes in first as argument 0, before the split arguments.
    if (!argument_string || !vector.append(program_string.get()) || !split_arguments(argument_string.get(), vector)) {
        set_os_error(os_error_number::not_enough_memory);
        return 0;
    }
    std::int32_t status = spawn_and_wait_on_path(program_string.get(), vector.entries());
    // Keeps the low 16 bits: status 0x12345 gives 0x2345, and -1 stays -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(status) & 0xFFFFu));
}

}  // namespace sc::process
