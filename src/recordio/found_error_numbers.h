// The run-time error numbers record I/O names where it finds a failure. Each has its row, with
// its message, in the catalogue (error_catalogue.cpp); a number only an error code chooses is
// written in its row alone.
#pragma once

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
inline constexpr int value_too_long = 6505;      // a list-directed value beyond the scanner's limit
inline constexpr int unit_not_connected = 6506;  // a read or write of a unit no open connected
inline constexpr int no_memory = 6700;
}  // namespace rte

}  // namespace sc::recordio
