/*
 * Copies the OS environment block into one allocated copy and keeps a view of each NAME=value
 * string in the process state. find_environment_value then matches names against those views
 * without regard to letter case.
 */
#include "process/runtime/environment.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"

namespace sc::process {

bool init_environment_table() {
    std::string block;
    if (!os::get_environment_block(block)) return false;
    block += '\0';  // every string ends inside the copy, even in a block cut short
    process_state& s = state();
    char* copy = static_cast<char*>(os::allocate(block.size()));
    // A lack of memory here ends the process rather than returning false.
    if (!copy) fatal_start_up_report(no_space_for_environment);
    std::memcpy(copy, block.data(), block.size());
    s.environment_copy = copy;
    try {
        // An empty string, the second zero in a row, ends the block.
        for (std::size_t at = 0; at < block.size() && copy[at] != '\0';) {
            std::string_view entry(copy + at);
            // Strings that begin with '=' are left out of the table.
            if (entry.front() != '=') s.environment.push_back(entry);
            at += entry.size() + 1;
        }
    } catch (const std::bad_alloc&) {
        fatal_start_up_report(no_space_for_environment);
    }
    return true;
}

std::optional<std::string_view> find_environment_value(std::string_view name) {
    for (std::string_view entry : state().environment) {
        // The entry must be longer than the name, with '=' right after it; looking up "path" in
        // "PATH=x" gives "x".
        if (entry.size() <= name.size() || entry[name.size()] != '=') continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(entry[i])) == std::toupper(static_cast<unsigned char>(name[i]));
        if (same) return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace sc::process
