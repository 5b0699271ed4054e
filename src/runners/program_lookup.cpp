/*
 * Pure name logic behind a program start. for_each_single walks a name's bytes while hiding the
 * second byte of each double-byte character, and every test for '\', '/', ':' or '.' goes through
 * it. locate_program_file uses file_part_start to decide whether to prefix ".\" and where to look
 * for a dot, then asks exists for each candidate. path_search keeps its read position between next
 * calls, so each call yields the following PATH element joined with the name.
 */
#include "runners/program_lookup.h"

#include <cstring>
#include <utility>

namespace sc::runners {
namespace {

// Calls `visit(index, byte)` for every byte that stands for itself, skipping the second byte of
// each double-byte character. Stops early when `visit` returns false.
template <class Visit>
void for_each_single(std::string_view text, const lead_byte_test& lead, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte that is the last byte has no partner and is visited as itself.
        if (lead && lead(c) && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (!visit(i, text[i])) return;
    }
}

bool is_slash(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::size_t file_part_start(std::string_view name, const lead_byte_test& lead) {
    std::size_t last_slash = std::string_view::npos;
    std::size_t first_colon = std::string_view::npos;
    for_each_single(name, lead, [&](std::size_t i, char c) {
        if (is_slash(c)) last_slash = i;
        if (c == ':' && first_colon == std::string_view::npos) first_colon = i;
        return true;
    });
    // The separator's own index: "C:\a\b.exe" gives 4, "C:prog" gives 1.
    return last_slash != std::string_view::npos ? last_slash : first_colon;
}

bool contains_slash(std::string_view name, const lead_byte_test& lead) {
    bool found = false;
    // The walk stops at the first '/', so found stays true only when a '/' stopped it; a '\' does
    // not count.
    for_each_single(name, lead, [&](std::size_t, char c) { return !(found = c == '/'); });
    return found;
}

located_file locate_program_file(std::string_view name, const lead_byte_test& lead, const exists_test& exists) {
    std::size_t start = file_part_start(name, lead);
    // For a bare "prog": base ".\prog", file part "prog".
    std::string base = start == std::string_view::npos ? ".\\" + std::string(name) : std::string(name);
    std::string_view file_part = start == std::string_view::npos ? name : name.substr(start);
    bool has_dot = false;
    // Only the file part is searched, so a dot in a folder name such as "a.b\prog" does not count.
    for_each_single(file_part, lead, [&](std::size_t, char c) { return !(has_dot = c == '.'); });

    located_file result;
    if (has_dot) {
        if (exists(base, result.os_error)) result = {true, std::move(base), 0};
        return result;
    }
    // The first extension that exists wins; when none does, the result keeps the error of the
    // ".cmd" test.
    for (const char* extension : {".com", ".exe", ".bat", ".cmd"}) {
        std::string candidate = base + extension;
        if (exists(candidate, result.os_error)) return {true, std::move(candidate), 0};
    }
    return result;
}

path_search::path_search(std::string_view path_value, std::string_view name, lead_byte_test lead)
    : value_(path_value), name_(name), lead_(lead) {}

bool path_search::next(char* buffer, bool& two_slashes) {
    while (position_ < value_.size() && value_[position_] == ';') ++position_;
    std::size_t length = 0;
    bool quoted = false;
    for (; position_ < value_.size(); ++position_) {
        char c = value_[position_];
        // Quotes toggle and are dropped; while quoted, a ';' is copied.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ';' && !quoted) break;
        buffer[length++] = c;
        // Checked after each store, so an element never takes more than element_limit bytes,
        // leaving room for the added '\'.
        if (length == path_search::element_limit) return false;
    }
    if (length == 0) return false;

    std::string_view element(buffer, length);
    bool ends_in_slash = false;
    // Walked by character, so the second byte of a final double-byte character is never taken for
    // a slash.
    for_each_single(element, lead_, [&](std::size_t i, char c) {
        if (i == length - 1) ends_in_slash = is_slash(c);
        return true;
    });
    if (!ends_in_slash) buffer[length++] = '\\';
    // For "C:\bin" (7 with its '\') and "prog.exe" (8), 15 fits; a sum of 260 would put the zero
    // past the buffer.
    if (length + name_.size() >= buffer_size) return false;
    std::memcpy(buffer + length, name_.data(), name_.size());
    buffer[length + name_.size()] = '\0';
    // Read from the written buffer, so "\\server\share" gives true.
    two_slashes = length >= 2 && is_slash(buffer[0]) && is_slash(buffer[1]);
    return true;
}

}  // namespace sc::runners
