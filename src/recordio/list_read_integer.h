// The integer conversion of a list-directed value.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/error.h"

namespace sc::recordio {

// Converts a value: optional sign, then decimal digits or base#digits (base 2..36, empty or 0
// meaning 16), into `value`. Decimal digits stop at a Ctrl-Z. A failure names its run-time
// error (6100, 6101, 6302, 6303) and leaves `value` unchanged.
runtime::error convert_integer(std::string_view text, std::int32_t& value);

}  // namespace sc::recordio
