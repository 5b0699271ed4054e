// The hand-over block: how a parent tells its child which descriptors it passes on. Little-endian,
// no alignment: a 32-bit count N, N flag bytes, then N OS handles of `width` bytes each: 4 for a
// 32-bit child, 8 for a 64-bit one, since each child reads the block at its own handle width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "process/process_state.h"

namespace sc::process {

inline constexpr int native_handle_width = static_cast<int>(sizeof(os::handle));

struct handover_entry {
    std::uint8_t flags = 0;
    os::handle handle = os::no_handle;
};

// The entries of a block received from a parent. The block is untrusted: nothing outside its
// `size` bytes is read, the count is capped at the descriptor limit, and only entries whose flag
// byte and handle both lie inside the block are returned.
std::vector<handover_entry> read_handover_block(const std::uint8_t* data, std::size_t size, int width);

// The handle width a parent's block was written at, told by its size: 4 + 5·N bytes (N its count)
// hold 4-byte handles, 4 + 9·N bytes 8-byte ones; any other size is read at this process's own
// width, taking only the entries that fit whole.
int handover_block_width(const std::uint8_t* data, std::size_t size);

// The block describing descriptors 0 to N-1 of `table`, N being one more than the highest
// descriptor with a non-zero flag byte.
std::vector<std::uint8_t> write_handover_block(const std::vector<descriptor>& table, int width);

}  // namespace sc::process
