#include "runners/program_runner.h"

#include <new>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/this_process.h"
#include "runners/argument_vector.h"
#include "runners/child_job.h"
#include "runners/command_line.h"
#include "runners/program_lookup.h"
#include "runners/program_width.h"
#include "runners/text_string.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/handover_block.h"
#include "runtime/time_limits.h"
#include "runtime/version_code_page.h"

namespace sc::runners {
namespace {

lead_byte_test process_lead_bytes() {
    const runtime::process_code_page& cp = runtime::code_page();
    if (!cp.double_byte) return {};
    return {platform::is_lead_byte, cp.number};
}

bool exists_on_disk(const std::string& name, std::uint32_t& os_error) {
    if (platform::file_exists(name.c_str())) return true;
    os_error = platform::last_error();
    return false;
}

// The descriptor table as the child is told of it, at the child's handle width.
std::vector<std::uint8_t> block_for_child(const std::string& application) {
    std::vector<runtime::descriptor> table;
    table.reserve(static_cast<std::size_t>(runtime::descriptor_count()));
    for (int fd = 0; fd < runtime::descriptor_count(); ++fd) table.push_back(runtime::descriptor_at(fd));
    return runtime::write_handover_block(table, handle_width_for_program(application));
}

// Waits for a child that runs, within the time limits; the record names the limit a child
// passed, whose step the caller then stops. False with `os_error` when its end is unknown.
bool wait_and_learn(platform::handle process, start_record& record, std::uint32_t& code, std::uint32_t& os_error) {
    runtime::limit_kind bound = runtime::limit_kind::none;
    const std::uint32_t allowance = runtime::wait_allowance(bound);
    switch (platform::wait_for_process(process, allowance)) {
        case platform::wait_outcome::ended:
            if (platform::get_exit_code(process, code)) return true;
            break;
        case platform::wait_outcome::timed_out:
            record.stopped_by = bound;
            os_error = runtime::os_error_number::wait_timeout;
            return false;
        case platform::wait_outcome::failed: break;
    }
    os_error = platform::last_error();
    return false;
}

// Creates the process and waits for it; the handles are closed, process first, either way.
void create_and_wait(const std::string& application, char* command_line, start_record& record) {
    record.note_attempt(application);
    platform::process_handles child;
    const bool owned = runtime::limits().on();
    {
        std::vector<std::uint8_t> block = block_for_child(application);  // lives just around the creation
        platform::process_request request;
        request.application = application.c_str();
        request.command_line = command_line;
        request.reserved = block.data();
        request.reserved_size = static_cast<std::uint16_t>(block.size());
        request.suspended = owned;
        if (!platform::create_process(request, child)) {
            record.failure = runtime::error::from_os(platform::last_error());
            return;
        }
    }
    std::uint32_t code = 0, os_error = 0;
    const bool running = !owned || join_and_resume(child, record);
    record.started = running;
    const bool ended = running && wait_and_learn(child.process, record, code, os_error);
    platform::close_handle(child.process);
    platform::close_handle(child.thread);
    if (!running) return;
    if (!ended) {
        record.failure = runtime::error::from_os(os_error);  // it ran, but what it came to is unknown
        return;
    }
    record.ended = true;
    record.exit_code = code;
}

// One start: lookup, command line, creation and wait. The lookup's working names come from the
// standard library, so a lack of memory there arrives as std::bad_alloc and fails this start
// like any other lack of memory inside it.
void start(const char* file_name, const char* const* arguments, start_record& record) {
    try {
        located_file file = locate_program_file(file_name, process_lead_bytes(), exists_on_disk);
        if (!file.found) {
            record.failure = runtime::error::from_os(file.os_error);
            return;
        }
        runtime::os_buffer<char> command_line;
        if (runtime::error e = build_command_line(arguments, command_line)) {
            record.failure = e;
            return;
        }
        create_and_wait(file.name, command_line.get(), record);
    } catch (const std::bad_alloc&) {
        record.failure = runtime::error::from_os(runtime::os_error_number::not_enough_memory);
    }
}

}  // namespace

void spawn_and_wait(const char* file_name, const char* const* arguments, start_record& record) {
    record.begin_attempt();
    start(file_name, arguments, record);
    if (record.failure) runtime::last_error_state() = record.failure;
}

void spawn_and_wait_on_path(const char* file_name, const char* const* arguments, start_record& record) {
    spawn_and_wait(file_name, arguments, record);
    if (record.ends_the_search() || !record.failure.not_found()) return;
    lead_byte_test lead = process_lead_bytes();
    if (contains_slash(file_name, lead)) return;
    std::optional<std::string_view> path = runtime::find_environment_value("PATH");
    if (!path) return;
    runtime::os_buffer<char> candidate = runtime::allocate_buffer<char>(path_search::buffer_size);
    if (!candidate) return;

    path_search search(*path, file_name, lead);
    bool two_slashes = false;
    while (search.next(candidate.get(), two_slashes)) {
        spawn_and_wait(candidate.get(), arguments, record);
        // A folder that is there but refuses the start ends the search, unless it is a network
        // path, where such failures can come from one unreachable server.
        if (record.ends_the_search() || (!record.failure.not_found() && !two_slashes)) break;
    }
}

std::int16_t run_program(std::string_view program, std::string_view arguments, start_record& record) {
    record = start_record{};
    runtime::os_buffer<char> program_string = text_to_string(program);
    runtime::os_buffer<char> argument_string = program_string ? text_to_string(arguments) : nullptr;
    argument_vector vector;
    if (!argument_string || !vector.append(program_string.get()) || !split_arguments(argument_string.get(), vector)) {
        record.failure = runtime::error::from_os(runtime::os_error_number::not_enough_memory);
        runtime::last_error_state() = record.failure;
        return 0;
    }
    spawn_and_wait_on_path(program_string.get(), vector.entries(), record);
    // Not started, or its end unknown: -1, as for a start that failed.
    const std::uint32_t status = record.failure ? 0xFFFFFFFFu : record.exit_code;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(status & 0xFFFFu));
}

std::int16_t run_program(std::string_view program, std::string_view arguments) {
    start_record record;
    return run_program(program, arguments, record);
}

}  // namespace sc::runners
