// The error state of a failed file or process operation: the OS error number and the C-style
// error code that the rest of the system decides on.
#pragma once

#include <cstdint>

namespace sc::process {

struct error_state {
    int error_code = 0;
    std::uint32_t os_error = 0;
};

// The last failure's error state (one per process, kept with the process state).
error_state& last_error_state();

// The error code for an OS error number.
int error_code_for(std::uint32_t os_error);

// Records `os_error` and its mapped code as the last failure.
void set_os_error(std::uint32_t os_error);

}  // namespace sc::process
