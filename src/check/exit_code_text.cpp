#include "check/exit_code_text.h"

namespace sc::check {
namespace {

// Below this, a code is a program's own number and is shown as it is.
constexpr std::int64_t first_failure_code = 0xC0000000;
constexpr std::int64_t last_code = 0xFFFFFFFF;

std::string hex_of(std::int64_t code) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += digits[(code >> shift) & 0xF];
    return text;
}

}  // namespace

std::string_view name_of_exit_code(std::int64_t code) {
    for (const exit_code_name& row : exit_code_names)
        if (row.code == code) return row.name;
    return {};
}

std::string exit_code_text(std::int64_t code) {
    std::string text = std::to_string(code);
    if (code < first_failure_code || code > last_code) return text;
    text += " (" + hex_of(code);
    if (std::string_view name = name_of_exit_code(code); !name.empty()) text += ", " + std::string(name);
    return text + ")";
}

}  // namespace sc::check
