// The items of one write statement, queued between its item calls and its end step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/work_memory.h"

namespace sc::recordio {

// The items of a statement in record order, each text copied when it is added. A statement of a
// few short items, as every statement of the controller is, fits in the queue itself and takes no
// memory at all; a longer one grows into memory from platform::allocate, which goes with the queue.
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
    int size() const { return static_cast<int>(count_); }
    item at(int i) const;

private:
    struct entry {
        bool is_text;
        std::int32_t value;
        std::size_t text_at;
        std::size_t text_length;
    };

    // Room for N values in place, and for more in memory from platform::allocate.
    template <class T, std::size_t N>
    class storage {
    public:
        T* data() { return grown_ ? grown_.get() : in_place_; }
        const T* data() const { return grown_ ? grown_.get() : in_place_; }
        // Room for `needed` values, keeping the first `used`. False, with nothing changed, when
        // no memory can be had.
        bool make_room(std::size_t used, std::size_t needed);

    private:
        T in_place_[N] = {};
        runtime::os_buffer<T> grown_;
        std::size_t capacity_ = N;
    };

    bool add(entry e, const char* text);

    storage<entry, 8> entries_;
    std::size_t count_ = 0;
    storage<char, 128> text_;
    std::size_t text_size_ = 0;
};

}  // namespace sc::recordio
