// The one home of the process-wide state, taken at start-up in a fixed order: the platform
// version, the descriptor table, the code page, the environment table, the exit routines and the
// error state of the last failed start. Everything here is released and returned to its empty
// start by one reset.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/error.h"

namespace sc::runtime {

// Flag bits of a descriptor.
inline constexpr std::uint8_t fd_open = 0x01;
inline constexpr std::uint8_t fd_pipe = 0x08;
inline constexpr std::uint8_t fd_append = 0x20;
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

struct version_record {
    std::uint32_t raw = 0;
    std::uint16_t word = 0;  // upper 16 bits of GetVersion
    // The next three are kept because the version record is laid out with them; only the family
    // bit of `word` is read.
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint32_t combined = 0;  // major * 256 + minor
    bool other_family() const { return (word & 0x8000u) != 0; }  // not the NT family
};

using exit_routine = void (*)();

struct process_state {
    version_record version;

    // Blocks of 32 descriptors, each taken with platform::allocate so that a lack of memory can be met.
    descriptor* descriptor_blocks[descriptor_limit / descriptor_block] = {};
    int descriptor_block_count = 0;

    std::uint32_t code_page = 0;
    bool double_byte = false;

    // The environment strings ("NAME=value"), pointing into one copy of the block; both taken
    // with platform::allocate.
    char* environment_copy = nullptr;
    std::string_view* environment = nullptr;
    int environment_count = 0;

    // Exit routines, called last registered first; a table with its own capacity so that its
    // growth (by 4) can fail and be answered.
    exit_routine* exit_routines = nullptr;
    int exit_capacity = 0;
    int exit_count = 0;
    bool exit_begun = false;
    // An exit routine reported a failure: the process must not end as a success.
    bool failed_at_exit = false;

    error last_error;
};

process_state& state();
// Releases everything the state holds and returns it to its empty start.
void reset_process_state();

}  // namespace sc::runtime
