// Turning a text (start and length) into a zero-terminated working string.
#pragma once

#include <string_view>

#include "process/runtime/work_memory.h"

namespace sc::process {

// The text without its trailing blanks (code 32 only; tabs and leading blanks stay), ended early
// by a zero character inside it. Null when no memory can be had.
os_buffer<char> text_to_string(std::string_view text);

}  // namespace sc::process
