// The journal's lines for runs: one per command and one per program, from what the last start
// came to. They do nothing while the journal is off.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/journal.h"

namespace sc::runners {

// "command": the set, the role, the command text, the interpreter, whether it started, its exit
// code and the milliseconds since `started_at` (a journal_ticks() value).
void journal_command(const runtime::set_label& set, std::string_view role, std::string_view command,
                     std::uint64_t started_at);

// "program": the set, the file, the argument text, whether it started, its exit code, the status
// the sequence sees, the milliseconds since `started_at` and, when not empty, what became of the
// calculation's output.
void journal_program(const runtime::set_label& set, std::string_view program, std::string_view arguments,
                     std::int16_t status, std::uint64_t started_at, std::string_view output = {});

}  // namespace sc::runners
