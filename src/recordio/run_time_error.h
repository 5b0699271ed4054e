// Run-time errors of record statements: numbers, statement kinds, and the one fatal report.
#pragma once

#include <string_view>

namespace sc::recordio {

struct unit_connection;

enum class statement_kind { none, close, write, open, read };

// Run-time error numbers.
namespace rte {
inline constexpr int number_too_large = 6100;
inline constexpr int bad_number_character = 6101;
inline constexpr int second_radix_mark = 6302;
inline constexpr int bad_radix = 6303;
inline constexpr int bad_status = 6304;
inline constexpr int unit_out_of_range = 6314;
inline constexpr int invalid_name = 6412;
inline constexpr int already_connected = 6413;
inline constexpr int access_denied = 6414;
inline constexpr int file_exists = 6415;
inline constexpr int not_found = 6416;
inline constexpr int too_many_open_files = 6417;
inline constexpr int unit_table_full = 6418;
inline constexpr int write_refused = 6421;
inline constexpr int disk_full = 6422;
inline constexpr int read_failed = 6500;
inline constexpr int end_of_file = 6501;
inline constexpr int zero_repeat = 6502;
inline constexpr int repeat_in_repeat = 6503;
inline constexpr int quoted_integer = 6504;
inline constexpr int value_too_long = 6505;      // a list-directed value beyond 259 characters
inline constexpr int unit_not_connected = 6506;  // a read or write of a unit no open connected
inline constexpr int no_memory = 6700;
}  // namespace rte

// A failed record statement, carried as a value until raise_run_time_error makes it fatal.
struct failure {
    int number = 0;
    statement_kind kind = statement_kind::none;
    std::string_view unit_text;             // connection name, or the file name of an open
    unit_connection* connection = nullptr;  // where the number is recorded, if any
};

// Reports the failure and ends the process with status 1 — or, while the units are being shut
// down, reports it and returns so the shutdown can skip what remains. The unit text is
// `unit_text`, or the connection's name when that is empty. Errors 6304, 6700 and 6314 are
// always reported with the kind none. The number is recorded in the connection, if any.
void raise_run_time_error(const failure& f);

// The fixed message of a run-time error number (a general one for a number not in the table).
std::string_view run_time_error_message(int number);

// Writes the report to standard error, each piece by its own write.
void report_run_time_error(int number, statement_kind kind, std::string_view unit_text, std::string_view message);

}  // namespace sc::recordio
