// Starting a program and waiting for it: the program runner and the two starts beneath it.
#pragma once

#include <cstdint>
#include <string_view>

#include "runners/start_record.h"

namespace sc::runners {

// Runs `program` with the arguments in `arguments` (both texts; trailing blanks do not count),
// searching PATH when the program file is not found, and waits for it. The result is the low 16
// bits of its exit code, read as signed; -1 when it could not be started (error_code and
// os_error tell why); 0 when there was no working memory to start it with (error_code 12).
// `record` tells what the start came to.
std::int16_t run_program(std::string_view program, std::string_view arguments, start_record& record);
std::int16_t run_program(std::string_view program, std::string_view arguments);

// Locates `file_name` (".\" for a bare name, the four extensions for a name without '.'),
// starts it with the command line joined from `arguments` (entry 0 first, a null entry ends
// them) and waits for it, filling `record`. A failed attempt also leaves its failure in the error
// state. A child that ran (`started`) may still have failed, when its end could not be learned;
// it must not be started again elsewhere, so only a failure of a child that did not start lets a
// caller try another file. A child may end with the code that stands for a failed start
// (4294967295), so the record, not the code, tells callers what to try next.
void spawn_and_wait(const char* file_name, const char* const* arguments, start_record& record);
// The same, then the PATH directories when the file was not found.
void spawn_and_wait_on_path(const char* file_name, const char* const* arguments, start_record& record);

}  // namespace sc::runners
