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
    bool suspended = false;                 // CREATE_SUSPENDED: it runs once resumed
};
struct process_handles {
    handle process = no_handle;
    handle thread = no_handle;
};
// CreateProcessA with inherited handles, creation flags 0 (CREATE_SUSPENDED when asked), this
// process's environment and current directory.
bool create_process(const process_request& request, process_handles& started);
// WaitForSingleObject on the process for at most `ms` milliseconds (wait_forever: INFINITE).
inline constexpr std::uint32_t wait_forever = 0xFFFFFFFFu;
enum class wait_outcome { ended, timed_out, failed };
wait_outcome wait_for_process(handle process, std::uint32_t ms);
bool get_exit_code(handle process, std::uint32_t& code);

}  // namespace sc::platform
