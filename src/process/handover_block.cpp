/*
 * Reads and writes the hand-over block. write_handover_block lays out the count, flag bytes and
 * handles at the width asked for; handover_block_width guesses a received block's width from its
 * size; read_handover_block then parses it with every read checked against the block's size. All
 * integers are little-endian, 1 to 8 bytes wide.
 */
#include "process/handover_block.h"

#include <algorithm>
#include <utility>

namespace sc::process {
namespace {

std::uint64_t read_little(const std::uint8_t* at, int width) {
    std::uint64_t value = 0;
    // Bytes are taken from the highest down: 01 02 00 00 at width 4 give 0x0201, that is 513.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

void write_little(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<handover_entry> read_handover_block(const std::uint8_t* data, std::size_t size, int width) {
    std::vector<handover_entry> entries;
    if (!data || size < 4) return entries;
    const std::uint64_t claimed = read_little(data, 4);
    const std::uint64_t handles_at = 4 + claimed;  // the handles follow all N flag bytes
    if (handles_at > size) return entries;          // not even the flag bytes fit
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(claimed, descriptor_limit));
    // For 23 bytes, a count of 3 and width 8: handles start at 7, (23 - 7) / 8 is 2, so the third
    // entry, whose handle would not fit whole, is left out.
    count = std::min<std::size_t>(count, static_cast<std::size_t>((size - handles_at) / static_cast<std::uint64_t>(width)));
    entries.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].flags = data[4 + i];
        std::uint64_t raw = read_little(data + handles_at + i * width, width);
        // A 4-byte handle is sign-extended, so -1 stays "no handle".
        std::int64_t value = width == 4 ? static_cast<std::int32_t>(raw) : static_cast<std::int64_t>(raw);
        // A value wider than this process's handles cannot name one of them.
        entries[i].handle = std::in_range<os::handle>(value) ? static_cast<os::handle>(value) : os::no_handle;
    }
    return entries;
}

int handover_block_width(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4) return native_handle_width;
    const std::uint64_t count = read_little(data, 4);
    // For a count of 2, 14 bytes mean 4-byte handles and 22 bytes mean 8-byte ones.
    if (size == 4 + 5 * count) return 4;
    if (size == 4 + 9 * count) return 8;
    return native_handle_width;
}

std::vector<std::uint8_t> write_handover_block(const std::vector<descriptor>& table, int width) {
    std::size_t count = table.size();
    while (count > 0 && table[count - 1].flags == 0) --count;
    std::vector<std::uint8_t> out;
    out.reserve(4 + count * (1 + width));
    write_little(out, count, 4);
    for (std::size_t i = 0; i < count; ++i) out.push_back(table[i].flags);
    for (std::size_t i = 0; i < count; ++i)
        write_little(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(table[i].handle)), width);
    return out;
}

}  // namespace sc::process
