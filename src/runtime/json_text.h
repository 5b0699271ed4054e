// JSON text put together in a caller's buffer of fixed size: the journal's lines. Strings are
// given as UTF-8 and escaped; nothing here calls the OS, so readers' tests can write with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sc::runtime {

class json_text {
public:
    json_text(char* into, std::size_t capacity) : text_(into), capacity_(capacity) {}

    // Raw bytes; false, and every later call does nothing, once the buffer is full.
    bool put(std::string_view raw);
    // The key of the next member, after a comma unless it is the object's first.
    void key(std::string_view name);
    // A string, quoted, with '"', '\', and the control characters escaped.
    void string(std::string_view utf8);
    void number(std::int64_t value);
    // Marks the text as failed: something that belongs in it could not be had.
    void fail() { ok_ = false; }

    bool ok() const { return ok_; }
    std::string_view bytes() const { return {text_, used_}; }

private:
    char* text_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool members_ = false;
    bool ok_ = true;
};

}  // namespace sc::runtime
