/*
 * Reads a hand-over block in place and writes one. The reader fixes its readable entry count once,
 * in the constructor, so flags() and handle() need no bounds checks of their own.
 * handover_block_width() chooses, from the block's size alone, the width that reader is built
 * with.
 */
#include "runtime/handover_block.h"

#include <algorithm>
#include <utility>

#include "platform/handle.h"
#include "runtime/little_endian.h"

namespace sc::runtime {

inherited_block::inherited_block(const std::uint8_t* data, std::size_t size, int width) : data_(data), width_(width) {
    // A block too short for its count, or one whose claimed flag bytes run past its end, leaves
    // count_ at 0, so no entry is ever read.
    if (!data || size < 4) return;
    const std::uint64_t claimed = read_little_endian(data, 4);
    if (4 + claimed > size) return;  // not even the flag bytes fit
    handles_at_ = static_cast<std::size_t>(4 + claimed);
    // For a 19-byte block claiming 3 at width 4, handles_at_ is 7 and the 12 bytes left hold 3
    // whole handles, so count_ is 3.
    std::size_t whole_handles = (size - handles_at_) / static_cast<std::size_t>(width);
    count_ = static_cast<std::size_t>(std::min<std::uint64_t>(claimed, descriptor_limit));
    count_ = std::min(count_, whole_handles);
}

std::uint8_t inherited_block::flags(std::size_t i) const { return data_[4 + i]; }

platform::handle inherited_block::handle(std::size_t i) const {
    std::uint64_t raw = read_little_endian(data_ + handles_at_ + i * static_cast<std::size_t>(width_), width_);
    // A 4-byte 0xFFFFFFFF becomes -1 here, not 4294967295.
    std::int64_t value = width_ == 4 ? static_cast<std::int32_t>(raw) : static_cast<std::int64_t>(raw);
    return std::in_range<platform::handle>(value) ? static_cast<platform::handle>(value) : platform::no_handle;
}

int handover_block_width(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4) return native_handle_width;
    const std::uint64_t count = read_little_endian(data, 4);
    // For N = 3, 19 bytes gives width 4 and 31 gives width 8. A block of just the count (N = 0)
    // reads as 4, with no entries either way.
    if (size == 4 + 5 * count) return 4;
    if (size == 4 + 9 * count) return 8;
    return native_handle_width;
}

std::vector<std::uint8_t> write_handover_block(std::span<const descriptor> table, int width) {
    // Descriptors after the last one with a non-zero flag byte are left out, so an empty or
    // all-zero table gives just the 4-byte count 0.
    std::size_t count = table.size();
    while (count > 0 && table[count - 1].flags == 0) --count;
    std::vector<std::uint8_t> out;
    out.reserve(4 + count * static_cast<std::size_t>(1 + width));
    append_little_endian(out, count, 4);
    for (std::size_t i = 0; i < count; ++i) out.push_back(table[i].flags);
    // All flag bytes come before any handle, where inherited_block looks for them. Each handle
    // goes through a signed 64-bit value, so a negative handle keeps its sign.
    for (std::size_t i = 0; i < count; ++i)
        append_little_endian(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(table[i].handle)), width);
    return out;
}

}  // namespace sc::runtime
