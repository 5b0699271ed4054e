// Little-endian integers of 1 to 8 bytes, read from and written to untyped bytes at any alignment:
// the hand-over block and the program image header are laid out that way.
#pragma once

#include <cstdint>
#include <vector>

namespace sc::runtime {

inline std::uint64_t read_little_endian(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

inline void append_little_endian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace sc::runtime
