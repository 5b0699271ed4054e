// What the platform is: its version record and the process code page, each taken once at start-up.
#pragma once

#include <cstdint>

namespace sc::runtime {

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

struct process_code_page {
    std::uint32_t number = 0;
    bool double_byte = false;
};

// The process's version record and code page, kept in the process state.
version_record& version();
process_code_page& code_page();

// Takes the platform version record (GetVersion).
void init_version_record();
// Takes the ANSI code page as the process code page, and whether it is a double-byte one.
void init_code_page();

}  // namespace sc::runtime
