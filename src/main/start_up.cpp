#include "main/start_up.h"

#include <new>

#include "platform/platform.h"
#include "process/descriptor_table.h"
#include "process/environment.h"
#include "process/exit.h"
#include "process/process_state.h"
#include "recordio/units.h"

namespace sc::entry {
namespace {

// The work area of the record statements. Held for the whole process, like the connections.
void* work_area = nullptr;

void start_record_io() {
    work_area = os::allocate(work_area_size);
    if (!work_area) recordio::raise_run_time_error({recordio::rte::no_memory, recordio::statement_kind::none, {}, nullptr});
    recordio::init_units();
}

}  // namespace

std::vector<std::string> split_command_line(const char* line) {
    std::vector<std::string> args;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return args;
        std::string arg;
        bool quoted = false;
        for (; *p != '\0' && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '\\') {
                std::size_t slashes = 0;
                while (p[slashes] == '\\') ++slashes;
                if (p[slashes] == '"') {
                    arg.append(slashes / 2, '\\');
                    p += slashes;
                    if (slashes % 2 == 1) {
                        arg += '"';
                        continue;
                    }
                    --p;  // the quote is handled as a quote next
                } else {
                    arg.append(slashes, '\\');
                    p += slashes - 1;
                }
                continue;
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') {
                    arg += '"';
                    ++p;
                } else {
                    quoted = !quoted;
                }
                continue;
            }
            arg += *p;
        }
        args.push_back(std::move(arg));
    }
}

void reset_start_up() {
    os::release(work_area);
    work_area = nullptr;
}

void start_up() {
    process::init_descriptor_table();
    process::init_code_page();

    const char* command_line = os::get_command_line();
    if (!command_line || !process::init_environment_table()) process::end_process(static_cast<std::uint32_t>(-1));
    try {
        (void)split_command_line(command_line);  // nothing looks at the arguments
    } catch (const std::bad_alloc&) {
        process::fatal_start_up_report(process::no_space_for_arguments);
    }

    process::init_exit_routines();
    start_record_io();
}

}  // namespace sc::entry
