// Process-wide state taken once at start-up: the platform version, the descriptor table, the
// code page, the environment table and the exit routines. It lives here, in one place, so that
// tests can reset it between cases.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "process/runtime/error_code.h"

namespace sc::process {

// Flag bits of a descriptor.
inline constexpr std::uint8_t fd_open = 0x01;
inline constexpr std::uint8_t fd_pipe = 0x08;
inline constexpr std::uint8_t fd_append = 0x20;
inline constexpr std::uint8_t fd_device = 0x40;
inline constexpr std::uint8_t fd_text = 0x80;

struct descriptor {
    os::handle handle = os::no_handle;
    std::uint8_t flags = 0;
    char lookahead = 10;
};

inline constexpr int descriptor_block = 32;
inline constexpr int descriptor_limit = 2048;

struct version_record {
    std::uint32_t raw = 0;
    std::uint16_t word = 0;    // upper 16 bits of GetVersion
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint32_t combined = 0;  // major * 256 + minor
    bool other_family() const { return (word & 0x8000u) != 0; }  // not the NT family
};

using exit_routine = void (*)();

struct process_state {
    version_record version;
    // Blocks of 32 descriptors, each taken with os::allocate so a lack of memory can be met.
    std::vector<descriptor*> descriptor_blocks;
    std::uint32_t code_page = 0;
    bool double_byte = false;
    // The environment strings ("NAME=value"), pointing into one copy of the block.
    char* environment_copy = nullptr;
    std::vector<std::string_view> environment;
    // Exit routines, called last registered first; a table with its own capacity so that its
    // growth (by 4) can fail and be answered.
    exit_routine* exit_routines = nullptr;
    int exit_capacity = 0;
    int exit_count = 0;
    bool exit_begun = false;
    // An exit routine reported a failure: the process must not end as a success.
    bool failed_at_exit = false;
    // The error state of the last failed file or process operation.
    error_state last_error;
};

process_state& state();
// Takes the platform version record (GetVersion).
void init_version_record();
// Takes the ANSI code page as the process code page, and whether it is a double-byte one.
void init_code_page();
// Releases everything and returns the state to its empty start (for tests).
void reset_process_state();

// ---- descriptor table ----
int descriptor_count();
descriptor& descriptor_at(int fd);   // fd < descriptor_count()
// Adds a block of 32 descriptors; false at the limit or without memory.
bool add_descriptor_block();
// Takes the lowest free descriptor from 3 up for an open file; grows the table by a block when
// all are taken. Returns -1 when none can be had (the table is at its limit or no memory).
int take_descriptor(os::handle h, std::uint8_t flags);
void free_descriptor(int fd);

}  // namespace sc::process
