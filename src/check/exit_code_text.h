// How the check writes an exit code or a status: in decimal, and for the values Windows uses for
// exceptions and other failures (0xC0000000 and above) also in hexadecimal, with the name of a
// well-known one: "3221225477 (0xC0000005, access violation)".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sc::check {

struct exit_code_name {
    std::uint32_t code;
    std::string_view name;
};

// The well-known codes, in ascending order; the one home of their names.
inline constexpr exit_code_name exit_code_names[] = {
    {0xC0000005, "access violation"},
    {0xC0000006, "in-page error"},
    {0xC0000008, "invalid handle"},
    {0xC0000017, "no memory"},
    {0xC000001D, "illegal instruction"},
    {0xC0000025, "noncontinuable exception"},
    {0xC0000026, "invalid disposition"},
    {0xC000007B, "invalid image format"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008D, "float denormal operand"},
    {0xC000008E, "float divide by zero"},
    {0xC000008F, "float inexact result"},
    {0xC0000090, "float invalid operation"},
    {0xC0000091, "float overflow"},
    {0xC0000092, "float stack check"},
    {0xC0000093, "float underflow"},
    {0xC0000094, "integer divide by zero"},
    {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC0000135, "DLL not found"},
    {0xC0000139, "entry point not found"},
    {0xC000013A, "Ctrl+C or Ctrl+Break"},
    {0xC0000142, "DLL initialization failed"},
    {0xC0000374, "heap corruption"},
    {0xC0000409, "stack buffer overrun"},
    {0xC0000417, "invalid C run-time parameter"},
    {0xC0000420, "assertion failure"},
    {0xE06D7363, "C++ exception"},
};

// The name of `code`, or empty when it has none.
std::string_view name_of_exit_code(std::int64_t code);

// `code` in decimal; from 0xC0000000 to 0xFFFFFFFF followed by " (0x...)" with its name, if any.
std::string exit_code_text(std::int64_t code);

}  // namespace sc::check
