#include "process/runners/program_runner.h"

#include <new>
#include <vector>

#include "platform/platform.h"
#include "process/runners/argument_vector.h"
#include "process/runners/command_line.h"
#include "process/runners/program_lookup.h"
#include "process/runners/program_width.h"
#include "process/runners/text_string.h"
#include "process/runtime/descriptor_table.h"
#include "process/runtime/environment.h"
#include "process/runtime/handover_block.h"

namespace sc::process {
namespace {

lead_byte_test process_lead_bytes() {
    const process_state& s = state();
    if (!s.double_byte) return {};
    return {os::is_lead_byte, s.code_page};
}

bool exists_on_disk(const std::string& name, std::uint32_t& os_error) {
    if (os::file_exists(name.c_str())) return true;
    os_error = os::last_error();
    return false;
}

// The descriptor table as the child is told of it, at the child's handle width.
std::vector<std::uint8_t> block_for_child(const std::string& application) {
    std::vector<descriptor> table;
    table.reserve(static_cast<std::size_t>(descriptor_count()));
    for (int fd = 0; fd < descriptor_count(); ++fd) table.push_back(descriptor_at(fd));
    return write_handover_block(table, handle_width_for_program(application));
}

// Creates the process and waits for it; the handles are closed, process first, either way.
error create_and_wait(const std::string& application, char* command_line, std::int32_t& exit_code) {
    os::process_handles child;
    {
        std::vector<std::uint8_t> block = block_for_child(application);  // lives just around the creation
        os::process_request request;
        request.application = application.c_str();
        request.command_line = command_line;
        request.reserved = block.data();
        request.reserved_size = static_cast<std::uint16_t>(block.size());
        if (!os::create_process(request, child)) return error::from_os(os::last_error());
    }
    std::uint32_t code = 0;
    bool ended = os::wait_for_process(child.process) && os::get_exit_code(child.process, code);
    std::uint32_t os_error = ended ? 0 : os::last_error();
    os::close_handle(child.process);
    os::close_handle(child.thread);
    if (!ended) return error::from_os(os_error);  // it ran, but what it came to is unknown
    exit_code = static_cast<std::int32_t>(code);
    return {};
}

// One start: lookup, command line, creation and wait. The lookup's working names come from the
// standard library, so a lack of memory there arrives as std::bad_alloc and fails this start
// like any other lack of memory inside it.
error start(const char* file_name, const char* const* arguments, std::int32_t& exit_code) {
    try {
        located_file file = locate_program_file(file_name, process_lead_bytes(), exists_on_disk);
        if (!file.found) return error::from_os(file.os_error);
        os_buffer<char> command_line;
        if (error e = build_command_line(arguments, command_line)) return e;
        return create_and_wait(file.name, command_line.get(), exit_code);
    } catch (const std::bad_alloc&) {
        return error::from_os(os_error_number::not_enough_memory);
    }
}

}  // namespace

error start_and_wait(const char* file_name, const char* const* arguments, std::int32_t& exit_code) {
    error e = start(file_name, arguments, exit_code);
    if (e) last_error_state() = e;
    return e;
}

error start_and_wait_on_path(const char* file_name, const char* const* arguments, std::int32_t& exit_code) {
    error e = start_and_wait(file_name, arguments, exit_code);
    if (e.error_code != error_code_value::not_found) return e;
    lead_byte_test lead = process_lead_bytes();
    if (contains_slash(file_name, lead)) return e;
    std::optional<std::string_view> path = find_environment_value("PATH");
    if (!path) return e;
    os_buffer<char> candidate = allocate_buffer<char>(path_search::buffer_size);
    if (!candidate) return e;

    path_search search(*path, file_name, lead);
    bool two_slashes = false;
    while (search.next(candidate.get(), two_slashes)) {
        e = start_and_wait(candidate.get(), arguments, exit_code);
        // A folder that is there but refuses the start ends the search, unless it is a network
        // path, where such failures can come from one unreachable server.
        if (!e || (e.error_code != error_code_value::not_found && !two_slashes)) break;
    }
    return e;
}

std::int32_t spawn_and_wait(const char* file_name, const char* const* arguments) {
    std::int32_t exit_code = -1;
    return start_and_wait(file_name, arguments, exit_code) ? -1 : exit_code;
}

std::int32_t spawn_and_wait_on_path(const char* file_name, const char* const* arguments) {
    std::int32_t exit_code = -1;
    return start_and_wait_on_path(file_name, arguments, exit_code) ? -1 : exit_code;
}

std::int16_t run_program(std::string_view program, std::string_view arguments) {
    os_buffer<char> program_string = text_to_string(program);
    os_buffer<char> argument_string = program_string ? text_to_string(arguments) : nullptr;
    argument_vector vector;
    if (!argument_string || !vector.append(program_string.get()) || !split_arguments(argument_string.get(), vector)) {
        last_error_state() = error::from_os(os_error_number::not_enough_memory);
        return 0;
    }
    std::int32_t status = spawn_and_wait_on_path(program_string.get(), vector.entries());
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(status) & 0xFFFFu));
}

}  // namespace sc::process
