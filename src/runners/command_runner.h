// Running a command line through the command interpreter.
#pragma once

#include <cstdint>
#include <string_view>

#include "runners/start_record.h"

namespace sc::runners {

// Runs `command` (a text; trailing blanks do not count) through run_shell. 1 unless no command
// interpreter could be started (or it ended with 4294967295), then 0.
// `record` tells what the interpreter's start came to.
std::int32_t run_command(std::string_view command, start_record& record);
std::int32_t run_command(std::string_view command);

// Runs the interpreter named by COMSPEC with "/c" and `command`; when that program is not found
// or refuses the start, "cmd.exe" ("command.com" on the other platform family) from the current
// folder or PATH. The interpreter's exit code, or -1 when none could be started. A null command
// starts nothing and answers 1 when COMSPEC is set and names something that exists, else 0.
std::int32_t run_shell(const char* command, start_record& record);
std::int32_t run_shell(const char* command);

}  // namespace sc::runners
