// The handle width a child reads its hand-over block at: its own, which follows from the machine
// its program image is built for. A 32-bit child reads 4-byte handles, a 64-bit one 8-byte
// handles, whatever the width of the parent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/handle.h"

namespace sc::runners {

// Machine fields of a PE image header.
inline constexpr std::uint16_t machine_i386 = 0x014C;
inline constexpr std::uint16_t machine_x64 = 0x8664;
inline constexpr std::uint16_t machine_arm64 = 0xAA64;

// How many bytes of the image's start the probe reads first; the PE header usually lies inside.
inline constexpr std::size_t image_head_size = 512;
// "PE\0\0" and the 2-byte machine field.
inline constexpr std::size_t pe_header_prefix = 6;

// Where the PE header starts, from the first `n` bytes of an image: the DOS header's e_lfanew.
// Nothing when they do not begin with "MZ" or end before e_lfanew.
std::optional<std::uint32_t> pe_header_offset(const std::uint8_t* head, std::size_t n);

// The width for the `n` bytes found at the PE header offset: 4 for i386, 8 for x64 and arm64;
// `own_width` when they are not "PE\0\0" and a machine field, or name another machine.
int handle_width_of_pe_header(const std::uint8_t* at, std::size_t n, int own_width);

// The width for the program file open on `file`, read from its start: at most one file-type
// query, one read of image_head_size bytes and, when the PE header lies past them, a seek and
// one more small read. `own_width` when the file is no disk file, no PE image, or cannot be read.
int handle_width_of_file(platform::handle file, int own_width);

// The width to write the hand-over block with for a child started from `file_name` (the located
// program file). Command files (.bat, .cmd) and .com files, files that are no PE image and files
// that cannot be opened or read all give this process's own width. Costs at most one open, one
// file-type query and two small reads; never changes the error state.
int handle_width_for_program(const std::string& file_name);

}  // namespace sc::runners
