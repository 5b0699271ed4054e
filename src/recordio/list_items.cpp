#include "recordio/list_items.h"

#include <algorithm>
#include <cstring>

namespace sc::recordio {
namespace {

// Room for at least `needed` values where `buffer` holds `used` of `capacity`: the buffer
// doubles (from 8) and keeps what it held. False, with the buffer unchanged, when no memory.
template <class T, class Count>
bool make_room(process::os_buffer<T>& buffer, Count used, Count& capacity, Count needed) {
    if (needed <= capacity) return true;
    Count larger = std::max<Count>(std::max<Count>(8, capacity * 2), needed);
    process::os_buffer<T> grown = process::allocate_buffer<T>(static_cast<std::size_t>(larger));
    if (!grown) return false;
    if (used > 0) std::memcpy(grown.get(), buffer.get(), sizeof(T) * static_cast<std::size_t>(used));
    buffer = std::move(grown);
    capacity = larger;
    return true;
}

}  // namespace

bool list_items::add(entry e, const char* text) {
    if (!make_room(entries_, count_, capacity_, count_ + 1)) return false;
    if (!make_room(text_, text_size_, text_capacity_, text_size_ + e.text_length)) return false;
    if (e.text_length > 0) std::memcpy(text_.get() + text_size_, text, e.text_length);
    e.text_at = text_size_;
    text_size_ += e.text_length;
    entries_[static_cast<std::size_t>(count_++)] = e;
    return true;
}

bool list_items::add_text(const char* text, std::int32_t length) {
    std::size_t n = text != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    return add({true, 0, 0, n}, text);
}

bool list_items::add_integer(std::int32_t value) { return add({false, value, 0, 0}, nullptr); }

list_items::item list_items::at(int i) const {
    const entry& e = entries_[static_cast<std::size_t>(i)];
    if (!e.is_text) return {false, {}, e.value};
    if (e.text_length == 0) return {true, {}, 0};
    return {true, std::string_view(text_.get() + e.text_at, e.text_length), 0};
}

}  // namespace sc::recordio
