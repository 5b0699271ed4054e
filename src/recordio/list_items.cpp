/*
 * Queues write items by copying each text into one growing character store and recording its
 * offset and length in a parallel entry store; at rebuilds a view from those. Both stores start in
 * place and move to allocated memory only when outgrown.
 */
#include "recordio/list_items.h"

#include <algorithm>
#include <cstring>

namespace sc::recordio {

template <class T, std::size_t N>
bool list_items::storage<T, N>::make_room(std::size_t used, std::size_t needed) {
    if (needed <= capacity_) return true;
    // Doubling keeps repeated adds cheap; e.g. 128 characters in place needing 130 grows to 256.
    std::size_t larger = std::max(capacity_ * 2, needed);
    runtime::os_buffer<T> grown = runtime::allocate_buffer<T>(larger);
    if (!grown) return false;
    if (used > 0) std::memcpy(grown.get(), data(), sizeof(T) * used);
    grown_ = std::move(grown);
    capacity_ = larger;
    return true;
}

bool list_items::add(entry e, const char* text) {
    if (!entries_.make_room(count_, count_ + 1)) return false;
    // Entry room comes first; if text room then fails, count_ and contents are unchanged.
    if (!text_.make_room(text_size_, text_size_ + e.text_length)) return false;
    if (e.text_length > 0) std::memcpy(text_.data() + text_size_, text, e.text_length);
    // An offset, not a pointer, is kept because growing the text store moves its bytes.
    e.text_at = text_size_;
    text_size_ += e.text_length;
    entries_.data()[count_++] = e;
    return true;
}

bool list_items::add_text(const char* text, std::int32_t length) {
    // A null text or non-positive length queues an empty text rather than failing.
    std::size_t n = text != nullptr && length > 0 ? static_cast<std::size_t>(length) : 0;
    return add({true, 0, 0, n}, text);
}

bool list_items::add_integer(std::int32_t value) { return add({false, value, 0, 0}, nullptr); }

list_items::item list_items::at(int i) const {
    const entry& e = entries_.data()[i];
    if (!e.is_text) return {false, {}, e.value};
    return {true, std::string_view(text_.data() + e.text_at, e.text_length), 0};
}

}  // namespace sc::recordio
