// The environment table: the process environment as it was at start-up.
#pragma once

#include <optional>
#include <string_view>

namespace sc::runtime {

// The environment strings ("NAME=value"), pointing into one copy of the block; both taken with
// platform::allocate.
struct environment_table {
    char* copy = nullptr;
    std::string_view* entries = nullptr;
    int count = 0;
};
// The process's table, kept in the process state.
environment_table& environment();

enum class environment_result { ok, missing, no_memory };
// Copies the environment block into the table, leaving out entries that begin with '='.
// `missing` when the platform gives no block, `no_memory` when the copy or the table cannot be
// had (what remains is released by the reset of the process state).
environment_result init_environment_table();

// The value of the first entry whose name matches `name` without regard to case. The value is
// followed by a zero byte in the table, so its data() can be passed on as a string.
std::optional<std::string_view> find_environment_value(std::string_view name);

}  // namespace sc::runtime
