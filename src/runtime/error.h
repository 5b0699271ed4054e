// Why an operation failed, as one small value that travels from the OS call up to the point
// that decides what the failure means: the OS's own error number, the error code that follows
// from it by one table, and, for a failure that record I/O finds itself (an end of file, a bad
// number), the run-time error number it names. A default value is "no failure". The error codes
// are C errno values, named in error_codes.h, which only the tables include; code elsewhere asks
// the value what it is. A new OS error or run-time error is a row in a table, never a new
// question here.
#pragma once

#include <cstdint>

namespace sc::runtime {

// The OS error numbers the system names.
namespace os_error_number {
inline constexpr std::uint32_t file_not_found = 2;
inline constexpr std::uint32_t path_not_found = 3;
inline constexpr std::uint32_t too_many_open_files = 4;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t not_enough_memory = 8;
// The OS's "bad environment"; it maps to the error code for an argument list that is too long,
// which is what a command line over the limit is.
inline constexpr std::uint32_t command_line_too_long = 10;
inline constexpr std::uint32_t lock_violation = 33;
inline constexpr std::uint32_t broken_pipe = 109;
inline constexpr std::uint32_t disk_full = 112;
inline constexpr std::uint32_t wait_timeout = 258;  // a wait whose time ran out
}  // namespace os_error_number

// The error code for an OS error number.
int error_code_for(std::uint32_t os_error);

struct error {
    std::uint32_t os_error = 0;
    int error_code = 0;
    int run_time_number = 0;  // set only where record I/O itself names the failure

    // A failed OS call, with its error code from the table.
    static error from_os(std::uint32_t os_error) { return {os_error, error_code_for(os_error), 0}; }
    // A failure record I/O finds on its own, with the run-time error number it names.
    static error run_time(int number) { return {0, 0, number}; }

    explicit operator bool() const { return error_code != 0 || run_time_number != 0; }
    // What kind of failure it is, by its error code.
    bool not_found() const;
    bool access_denied() const;
    // The OS refused the transfer itself (access denied, lock violation), as opposed to failing it.
    bool refused() const {
        return os_error == os_error_number::access_denied || os_error == os_error_number::lock_violation;
    }
};

// The error state of the last failed program or command start (`error_code` and `os_error`). The
// starts set it when they fail; a successful start leaves it as it was.
error& last_error_state();

}  // namespace sc::runtime
