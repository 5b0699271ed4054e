// Run-time error numbers that record I/O names where it finds a failure, and the one table that
// turns a failure into the number of its report. The numbers that only the tables choose are in
// error_number_tables.h.
#pragma once

#include "recordio/statement_kind.h"
#include "runtime/error.h"

namespace sc::recordio {

// Run-time error numbers named where the failure is found.
namespace rte {
inline constexpr int number_too_large = 6100;
inline constexpr int bad_number_character = 6101;
inline constexpr int second_radix_mark = 6302;
inline constexpr int bad_radix = 6303;
inline constexpr int bad_status = 6304;
inline constexpr int unit_out_of_range = 6314;
inline constexpr int invalid_name = 6412;
inline constexpr int already_connected = 6413;
inline constexpr int unit_table_full = 6418;
inline constexpr int read_failed = 6500;
inline constexpr int end_of_file = 6501;
inline constexpr int zero_repeat = 6502;
inline constexpr int repeat_in_repeat = 6503;
inline constexpr int quoted_integer = 6504;
inline constexpr int value_too_long = 6505;      // a list-directed value beyond 259 characters
inline constexpr int unit_not_connected = 6506;  // a read or write of a unit no open connected
inline constexpr int no_memory = 6700;
}  // namespace rte

// The run-time error number of a failure met by a statement of `kind`: the number record I/O
// named itself, or the one the error code gives under that kind.
int run_time_error_number(const runtime::error& e, statement_kind kind);

// The kind a report shows: errors that belong to no statement (a bad status, no memory, a unit
// out of range) show none, even where a statement met them.
statement_kind reported_kind(int number, statement_kind kind);

}  // namespace sc::recordio
