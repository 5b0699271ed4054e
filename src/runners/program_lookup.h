// Finding the program file to start, as plain logic over two questions put to the outside: which
// bytes begin a double-byte character, and whether a file exists. Nothing here touches the OS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sc::runners {

// Which bytes begin a double-byte character: the platform's test for the process code page, or
// none for a single-byte code page. The second byte of such a character never counts as '\',
// '/', ':' or '.'. A plain value, so that passing it on never takes memory.
struct lead_byte_test {
    bool (*is_lead)(std::uint32_t code_page, unsigned char c) = nullptr;
    std::uint32_t code_page = 0;

    explicit operator bool() const { return is_lead != nullptr; }
    bool operator()(unsigned char c) const { return is_lead && is_lead(code_page, c); }
};
// True when a file (or folder) of this name exists; otherwise `error` gets the OS error.
using exists_test = std::function<bool(const std::string& name, std::uint32_t& error)>;

// Where the file part of `name` starts: at its last '\' or '/', else at its first ':';
// npos for a bare file name.
std::size_t file_part_start(std::string_view name, const lead_byte_test& lead);
bool contains_slash(std::string_view name, const lead_byte_test& lead);

struct located_file {
    bool found = false;
    std::string name;            // the name to start, when found
    std::uint32_t os_error = 0;  // the error of the last existence test, when not
};

// A bare name is looked for as ".\" and the name; a file part without '.' is tried with ".com",
// ".exe", ".bat" and ".cmd" in this order; otherwise the name itself must exist.
located_file locate_program_file(std::string_view name, const lead_byte_test& lead, const exists_test& exists);

// The candidates of a PATH search for `name`, one at a time: each element of the PATH value
// (runs of ';' skipped, double quotes removed, a ';' between them taken literally) with a '\'
// added when it ends in neither '\' nor '/', followed by the whole name.
class path_search {
public:
    // MAX_PATH: the ANSI calls (CreateFileA, CreateProcessA) take no longer path unless the
    // program's manifest declares longPathAware, which setcontrol.manifest does not; a larger
    // limit here alone would change nothing on Windows.
    static constexpr std::size_t buffer_size = 260;
    // An element this long or longer ends the search.
    static constexpr std::size_t element_limit = 258;

    path_search(std::string_view path_value, std::string_view name, lead_byte_test lead);
    // Writes the next candidate, zero-terminated, into `buffer` (buffer_size bytes) and tells
    // whether its element begins with two slashes. False when the search ends: at the end of the
    // value, at an element made only of double quotes, at an element of element_limit characters
    // or more, or at a candidate that would be buffer_size characters or more (with its zero byte,
    // more than the ANSI calls take: see buffer_size).
    bool next(char* buffer, bool& two_slashes);

private:
    std::string_view value_;
    std::size_t position_ = 0;
    std::string_view name_;
    lead_byte_test lead_;
};

}  // namespace sc::runners
