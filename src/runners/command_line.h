// The command line of a child: the argument vector joined with single blanks.
#pragma once

#include <cstddef>

#include "runtime/error.h"
#include "runtime/work_memory.h"

namespace sc::runners {

// Longest command line the platform takes, counting 2 and each entry's length plus one.
inline constexpr std::size_t command_line_limit = 32767;

// The entries of `arguments` (a null entry ends them) joined in order by one blank each,
// unchanged: nothing is quoted or escaped. Fails when the line would reach the limit (error code
// 7, OS error 10) or no memory can be had (12, 8).
runtime::error build_command_line(const char* const* arguments, runtime::os_buffer<char>& line);

}  // namespace sc::runners
