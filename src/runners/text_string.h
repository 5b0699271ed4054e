// Turning a text (start and length) into a zero-terminated working string.
#pragma once

#include <string_view>

#include "runtime/work_memory.h"

namespace sc::runners {

// The text without its trailing blanks (code 32 only; tabs and leading blanks stay), ended early
// by a zero character inside it. Null when no memory can be had.
runtime::os_buffer<char> text_to_string(std::string_view text);

}  // namespace sc::runners
