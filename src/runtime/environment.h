// The environment table: the process environment as it was at start-up.
#pragma once

#include <optional>
#include <string_view>

namespace sc::runtime {

// Copies the environment block into the table, leaving out entries that begin with '='.
// False when the platform gives no block (start-up ends the process with status -1 then); a lack
// of memory ends the process with fatal start-up report 9.
bool init_environment_table();

// The value of the first entry whose name matches `name` without regard to case. The value is
// followed by a zero byte in the table, so its data() can be passed on as a string.
std::optional<std::string_view> find_environment_value(std::string_view name);

}  // namespace sc::runtime
