#include "runtime/environment.h"

#include <cctype>
#include <cstring>

#include "runtime/process_state.h"
#include "runtime/start_up_report.h"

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

bool init_environment_table() {
    char* block = nullptr;
    std::size_t size = 0;
    switch (platform::get_environment_block(block, size)) {
        case platform::block_result::missing: return false;
        case platform::block_result::no_memory: fatal_start_up_report(no_space_for_environment);
        case platform::block_result::ok: break;
    }
    process_state& s = state();
    s.environment_copy = block;
    int count = 0;
    for_each_string(block, size, [&](std::string_view entry) { count += entry.front() != '=' ? 1 : 0; });
    auto* table = static_cast<std::string_view*>(platform::allocate(sizeof(std::string_view) * static_cast<std::size_t>(count)));
    if (!table) fatal_start_up_report(no_space_for_environment);
    s.environment = table;
    for_each_string(block, size, [&](std::string_view entry) {
        if (entry.front() != '=') table[s.environment_count++] = entry;
    });
    return true;
}

std::optional<std::string_view> find_environment_value(std::string_view name) {
    const process_state& s = state();
    for (int i = 0; i < s.environment_count; ++i) {
        std::string_view entry = s.environment[i];
        if (entry.size() <= name.size() || entry[name.size()] != '=') continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(entry[k])) == std::toupper(static_cast<unsigned char>(name[k]));
        if (same) return entry.substr(name.size() + 1);
    }
    return std::nullopt;
}

}  // namespace sc::runtime
