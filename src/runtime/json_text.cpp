/*
 * Builds JSON text in a caller's fixed buffer; key, string and number all go through put, which
 * sets ok_ false on the first bytes that do not fit, so an overflowed line shows ok() false
 * instead of quietly ending short.
 */
#include "runtime/json_text.h"

#include <charconv>
#include <cstring>

namespace sc::runtime {

bool json_text::put(std::string_view raw) {
    // The test is size > capacity - used, so no sum can overflow; once ok_ is false nothing more
    // is appended.
    if (!ok_ || raw.size() > capacity_ - used_) return ok_ = false;
    std::memcpy(text_ + used_, raw.data(), raw.size());
    used_ += raw.size();
    return true;
}

void json_text::key(std::string_view name) {
    // members_ stays true after the first key, so every later key gets a leading comma:
    // {"a":1,"b":2}.
    if (members_) put(",");
    members_ = true;
    string(name);
    put(":");
}

void json_text::string(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    put("\"");
    for (char c : utf8) {
        switch (c) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    const char escape[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
                    put(std::string_view(escape, sizeof escape));
                } else {
                    put(std::string_view(&c, 1));
                }
        }
    }
    put("\"");
}

void json_text::number(std::int64_t value) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace sc::runtime
