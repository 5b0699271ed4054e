/*
 * Joins an argument vector into one blank-separated command line in two passes: the first measures
 * and checks the platform limit, the second copies.
 */
#include "runners/command_line.h"

#include <cstring>

namespace sc::runners {

runtime::error build_command_line(const char* const* arguments, runtime::os_buffer<char>& line) {
    // needed counts as the limit does (2, then each length plus one); joined is the buffer size.
    // For {"ab","c"}: needed 7, joined 5 for "ab c" and its zero.
    std::size_t needed = 2;
    std::size_t joined = 0;  // the line with its blanks and final zero
    for (const char* const* entry = arguments; entry && *entry; ++entry) {
        std::size_t length = std::strlen(*entry);
        needed += length + 1;
        joined += length + 1;
        // Checked inside the loop, so an oversize line fails before anything is allocated.
        if (needed >= command_line_limit) return runtime::error::from_os(runtime::os_error_number::command_line_too_long);
    }
    // No entries still gets one byte, for the zero alone.
    line = runtime::allocate_buffer<char>(joined == 0 ? 1 : joined);
    if (!line) return runtime::error::from_os(runtime::os_error_number::not_enough_memory);
    char* out = line.get();
    for (const char* const* entry = arguments; entry && *entry; ++entry) {
        // A blank goes before every entry but the first.
        if (entry != arguments) *out++ = ' ';
        std::size_t length = std::strlen(*entry);
        std::memcpy(out, *entry, length);
        out += length;
    }
    *out = '\0';
    return {};
}

}  // namespace sc::runners
