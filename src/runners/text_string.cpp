/*
 * Copies a text into a new zero-terminated buffer, dropping trailing blanks and stopping at an
 * inner zero.
 */
#include "runners/text_string.h"

#include <cstring>

namespace sc::runners {

runtime::os_buffer<char> text_to_string(std::string_view text) {
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    // For "ab\0c  ", trimming gives length 4, then the zero at 2 cuts it to "ab".
    if (std::size_t zero = text.substr(0, length).find('\0'); zero != std::string_view::npos) length = zero;
    runtime::os_buffer<char> out = runtime::allocate_buffer<char>(length + 1);
    if (!out) return out;
    if (length > 0) std::memcpy(out.get(), text.data(), length);  // an empty text may have no data at all
    out[length] = '\0';
    return out;
}

}  // namespace sc::runners
