// Starting a program and waiting for it: the program runner and the two starts beneath it.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/error.h"

namespace sc::runners {

// Runs `program` with the arguments in `arguments` (both texts; trailing blanks do not count),
// searching PATH when the program file is not found, and waits for it. The result is the low 16
// bits of its exit code, read as signed; -1 when it could not be started (error_code and
// os_error tell why); 0 when there was no working memory to start it with (error_code 12).
std::int16_t run_program(std::string_view program, std::string_view arguments);

// Locates `file_name` (".\" for a bare name, the four extensions for a name without '.'),
// starts it with the command line joined from `arguments` (entry 0 first, a null entry ends
// them) and waits for it. No failure: the child ran, and its exit code is in `exit_code`. A
// failure: it never ran, or what it came to is unknown; the failure is also left in the error
// state. A child may end with the code that stands for a failed start (4294967295), so the
// result, not the code, tells what to try next.
runtime::error spawn_and_wait(const char* file_name, const char* const* arguments, std::int32_t& exit_code);
// The same, then the PATH directories when the file was not found.
runtime::error spawn_and_wait_on_path(const char* file_name, const char* const* arguments, std::int32_t& exit_code);

}  // namespace sc::runners
