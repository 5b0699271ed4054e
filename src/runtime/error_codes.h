// The error codes the system decides on: what the OS-error table in error.cpp maps to, and what
// record I/O's number table maps from. Only the tables and their tests include this header.
#pragma once

namespace sc::runtime {

namespace error_code_value {
inline constexpr int not_found = 2;
inline constexpr int argument_list_too_long = 7;
inline constexpr int no_memory = 12;
inline constexpr int access_denied = 13;
inline constexpr int file_exists = 17;
inline constexpr int invalid = 22;
inline constexpr int too_many_open_files = 24;
inline constexpr int disk_full = 28;
}  // namespace error_code_value

}  // namespace sc::runtime
