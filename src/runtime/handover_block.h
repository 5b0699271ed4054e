// The hand-over block: how a parent tells its child which descriptors it passes on. Little-endian,
// no alignment: a 32-bit count N, N flag bytes, then N OS handles of `width` bytes each: 4 for a
// 32-bit child, 8 for a 64-bit one, since each child reads the block at its own handle width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/handle.h"
#include "runtime/descriptor_table.h"

namespace sc::runtime {

inline constexpr int native_handle_width = static_cast<int>(sizeof(platform::handle));

// A block received from a parent, read in place. The block is untrusted, so it is checked once,
// here: nothing outside its `size` bytes is ever read, the count is capped at the descriptor
// limit, and only entries whose flag byte and handle both lie inside the block are counted.
class inherited_block {
public:
    inherited_block(const std::uint8_t* data, std::size_t size, int width);

    // The entries that can be read, 0 to descriptor_limit.
    std::size_t count() const { return count_; }
    std::uint8_t flags(std::size_t i) const;   // i < count()
    // The handle of entry i; a 4-byte handle is sign-extended, so -1 stays "no handle", and a
    // value wider than this process's handles is none of them.
    platform::handle handle(std::size_t i) const;     // i < count()

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t count_ = 0;
    std::size_t handles_at_ = 0;  // the handles follow all N flag bytes the parent claimed
    int width_ = 0;
};

// The handle width a parent's block was written at, told by its size: 4 + 5·N bytes (N its count)
// hold 4-byte handles, 4 + 9·N bytes 8-byte ones; any other size is read at this process's own
// width, taking only the entries that fit whole.
int handover_block_width(const std::uint8_t* data, std::size_t size);

// The block describing descriptors 0 to N-1 of `table`, N being one more than the highest
// descriptor with a non-zero flag byte.
std::vector<std::uint8_t> write_handover_block(std::span<const descriptor> table, int width);

}  // namespace sc::runtime
