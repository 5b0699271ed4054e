/*
 * Builds the environment table and looks names up in it. The block is walked twice, first to count
 * the entries kept, then to fill a table of views into it, so lookups read only what init stored.
 */
#include "runtime/environment.h"

#include <cstring>

#include "platform/memory.h"
#include "platform/this_process.h"
#include "runtime/ascii_case.h"

namespace sc::runtime {
namespace {

// The strings of a block, each ended by a zero byte, up to the empty string that ends the block
// or its last byte, whichever comes first. Calls `visit` with each string.
template <class Visit>
void for_each_string(const char* block, std::size_t size, Visit visit) {
    for (std::size_t at = 0; at < size && block[at] != '\0';) {
        std::string_view entry(block + at, strnlen(block + at, size - at));
        visit(entry);
        at += entry.size() + 1;
    }
}

}  // namespace

environment_result init_environment_table() {
    char* block = nullptr;
    std::size_t size = 0;
    switch (platform::get_environment_block(block, size)) {
        case platform::block_result::missing: return environment_result::missing;
        case platform::block_result::no_memory: return environment_result::no_memory;
        case platform::block_result::ok: break;
    }
    environment_table& t = environment();
    // The block is stored before the table is allocated, so if that allocation fails the block is
    // still held where the state reset can release it.
    t.copy = block;
    int count = 0;
    // Entries beginning with '=' are counted out, so the table has exactly the room the second
    // pass fills.
    for_each_string(block, size, [&](std::string_view entry) { count += entry.front() != '=' ? 1 : 0; });
    auto* table = static_cast<std::string_view*>(platform::allocate(sizeof(std::string_view) * static_cast<std::size_t>(count)));
    if (!table) return environment_result::no_memory;
    t.entries = table;
    for_each_string(block, size, [&](std::string_view entry) {
        if (entry.front() != '=') table[t.count++] = entry;
    });
    return environment_result::ok;
}

std::optional<std::string_view> find_environment_value(std::string_view name) {
    const environment_table& t = environment();
    for (int i = 0; i < t.count; ++i) {
        std::string_view entry = t.entries[i];
        // Requiring '=' right after the name stops "PATHEXT" matching a search for "PATH".
        if (entry.size() <= name.size() || entry[name.size()] != '=') continue;
        if (starts_with_ignoring_case(entry, name)) return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace sc::runtime
