// The error state of a failed file or process operation: the OS error number and the C-style
// error code that the rest of the system decides on.
#pragma once

#include <cstdint>

namespace sc::process {

// The OS error numbers the system names.
namespace os_error_number {
inline constexpr std::uint32_t file_not_found = 2;
inline constexpr std::uint32_t path_not_found = 3;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t not_enough_memory = 8;
inline constexpr std::uint32_t bad_environment = 10;  // stands for "argument list too long"
inline constexpr std::uint32_t lock_violation = 33;
inline constexpr std::uint32_t broken_pipe = 109;
}  // namespace os_error_number

// The error codes the system decides on.
namespace error_code_value {
inline constexpr int not_found = 2;
inline constexpr int no_memory = 12;
inline constexpr int access_denied = 13;
inline constexpr int file_exists = 17;
inline constexpr int invalid = 22;
inline constexpr int too_many_open_files = 24;
inline constexpr int disk_full = 28;
}  // namespace error_code_value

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
