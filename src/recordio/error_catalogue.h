// The one catalogue of run-time errors: a row per error with its number, its message, the error
// codes that choose it under each kind of statement, and whether a console counts it. The number
// table and the message table are read from these rows, so a new error is one new row (and, for a
// new OS error, its row in runtime/error.cpp); this header and its readers do not change.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "recordio/statement_kind.h"

namespace sc::recordio {

// A set of statement kinds, one bit each.
using statement_set = unsigned;
constexpr statement_set on(statement_kind kind) { return 1u << static_cast<unsigned>(kind); }

struct run_time_error_row {
    int number;
    std::string_view message;
    // Under these statements, a failure whose error code is one of `error_codes` is this error.
    // Error codes are C errno values (runtime/error_codes.h); 0 ends the list.
    statement_set chosen_under = 0;
    std::array<int, 4> error_codes = {};
    // Under these statements, a failure whose code no row chooses is this error.
    statement_set other_codes_under = 0;
    // A console or pipe write that fails with this error is reported; one that fails otherwise is
    // left alone, since nothing of ours is lost there.
    bool counts_on_console = false;
};

// Every run-time error the program can report, one row each.
std::span<const run_time_error_row> run_time_error_catalogue();

}  // namespace sc::recordio
