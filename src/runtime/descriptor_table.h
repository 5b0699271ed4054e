// The descriptor table: numbered low-level descriptors over OS handles. 0, 1 and 2 are standard
// input, output and error; files connected to units take the lowest free one from 3 up.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::runtime {

// Flag bits of a descriptor.
inline constexpr std::uint8_t fd_open = 0x01;
inline constexpr std::uint8_t fd_pipe = 0x08;
inline constexpr std::uint8_t fd_device = 0x40;
inline constexpr std::uint8_t fd_text = 0x80;

struct descriptor {
    platform::handle handle = platform::no_handle;
    std::uint8_t flags = 0;
    // Kept because the descriptor table is laid out with it; nothing in this system reads ahead.
    char lookahead = 10;
};

inline constexpr int descriptor_block = 32;
inline constexpr int descriptor_limit = 2048;

// Blocks of 32 descriptors, each taken with platform::allocate so that a lack of memory can be met.
struct descriptor_table {
    descriptor* blocks[descriptor_limit / descriptor_block] = {};
    int block_count = 0;
};
// The process's table, kept in the process state.
descriptor_table& descriptors();

int descriptor_count();
descriptor& descriptor_at(int fd);  // fd < descriptor_count()
// Adds a block of descriptor_block descriptors; false at descriptor_limit or without memory.
bool add_descriptor_block();
// Takes the lowest free descriptor from 3 up for an open file, growing the table by a block when
// all are taken. The descriptor number, or -1 when none can be had.
int take_descriptor(platform::handle h, std::uint8_t flags);
void free_descriptor(int fd);

// The OS handle of standard descriptor `fd` (0 to 2): the descriptor table's, or, before the
// table exists, the platform's standard handle. no_handle when there is none.
platform::handle standard_handle(int fd);
// The platform's own standard handle for descriptor `fd` (0 to 2), whatever the table holds.
platform::handle platform_standard_handle(int fd);
// Where reports go: descriptor 2's handle, or the platform's standard error handle when the table
// does not exist yet or descriptor 2 has none.
platform::handle report_handle();

}  // namespace sc::runtime
