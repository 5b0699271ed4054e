// Comparing names without regard to case, as the file system and the environment do for the
// names this system uses: ASCII letters only, whatever the locale.
#pragma once

#include <string_view>

namespace sc::runtime {

inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `text` begins with `prefix`, letters compared without regard to case.
inline bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_upper(text[i]) != ascii_upper(prefix[i])) return false;
    return true;
}

}  // namespace sc::runtime
