// The two tables of run-time errors, open to their tests: from statement kind and error code to
// number, and from number to message; and the numbers that only the first table chooses. Only
// the tables and their tests include this header, so a new number rebuilds only them. The numbers
// named where a failure is found are in error_numbers.h.
#pragma once

#include <span>
#include <string_view>

#include "recordio/statement_kind.h"

namespace sc::recordio {

// Run-time error numbers that only the number table chooses, from an error code.
namespace rte {
inline constexpr int access_denied = 6414;
inline constexpr int file_exists = 6415;
inline constexpr int not_found = 6416;
inline constexpr int too_many_open_files = 6417;
inline constexpr int write_refused = 6421;
inline constexpr int disk_full = 6422;
}  // namespace rte

inline constexpr int any_error_code = -1;

struct number_row {
    statement_kind kind;
    int error_code;  // any_error_code: every code not listed before it for the kind
    int number;
};
// The rows from statement kind and error code to number, read top down.
std::span<const number_row> number_rows();

struct message_row {
    int number;
    std::string_view text;
};
// One row per run-time error number the program can report.
std::span<const message_row> message_rows();

}  // namespace sc::recordio
