// The items of one write statement, queued between its item calls and its end step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "process/runtime/work_memory.h"

namespace sc::recordio {

// The items of a statement in record order, each text copied when it is added. The copies live
// in memory from os::allocate and go with the queue.
class list_items {
public:
    struct item {
        bool is_text = false;
        std::string_view text;
        std::int32_t value = 0;
    };

    // False when no memory can be had for the item; the queue is then unchanged.
    bool add_text(const char* text, std::int32_t length);
    bool add_integer(std::int32_t value);
    int size() const { return count_; }
    item at(int i) const;

private:
    struct entry {
        bool is_text;
        std::int32_t value;
        std::size_t text_at;
        std::size_t text_length;
    };
    bool add(entry e, const char* text);

    process::os_buffer<entry> entries_;
    int count_ = 0;
    int capacity_ = 0;
    process::os_buffer<char> text_;
    std::size_t text_size_ = 0;
    std::size_t text_capacity_ = 0;
};

}  // namespace sc::recordio
