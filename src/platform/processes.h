// Child processes: started, waited for, their exit codes read.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::platform {

struct process_request {
    const char* application = nullptr;      // the located file name
    char* command_line = nullptr;           // CreateProcessA may write into it
    const std::uint8_t* reserved = nullptr; // hand-over block for the child
    std::uint16_t reserved_size = 0;
};
struct process_handles {
    handle process = no_handle;
    handle thread = no_handle;
};
// CreateProcessA with inherited handles, creation flags 0, this process's environment and
// current directory.
bool create_process(const process_request& request, process_handles& started);
bool wait_for_process(handle process);                  // WaitForSingleObject, INFINITE
bool get_exit_code(handle process, std::uint32_t& code);

}  // namespace sc::platform
