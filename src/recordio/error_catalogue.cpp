/*
 * Holds every run-time error as one constant row in a single table, in ascending number order, and
 * hands the whole table out read-only. Numbers that record I/O names where it finds a failure come
 * from the rte constants, while numbers only an error code picks are written as literals. A row's
 * chosen_under and error_codes pick it for the listed codes under those statement kinds. Its
 * other_codes_under makes it the fallback for those kinds, and counts_on_console marks the one
 * error a failing console write reports. For example, an open failing with not_found gives 6416,
 * and a write failing with disk_full gives 6422. A write failing with any other code, or a close
 * failing with access_denied, gives 6421, and a read failing with disk_full gives 6500.
 */
#include "recordio/error_catalogue.h"

#include "recordio/found_error_numbers.h"
#include "runtime/error_codes.h"

namespace sc::recordio {
namespace {

namespace code = runtime::error_code_value;
using enum statement_kind;

// A number named where record I/O finds the failure has its constant in found_error_numbers.h; a number
// only an error code chooses is written here alone. kit/shared/reports.cpp holds the tests' own
// copy of the numbers and messages, and docs/operators.md names each one.
constexpr run_time_error_row catalogue[] = {
    {.number = rte::number_too_large, .message = "number too large for an integer"},
    {.number = rte::bad_number_character, .message = "invalid character in a number"},
    {.number = rte::second_radix_mark, .message = "second radix mark '#' in a number"},
    {.number = rte::bad_radix, .message = "radix outside 2 to 36"},
    {.number = rte::bad_status, .message = "unknown file status"},
    {.number = rte::unit_out_of_range, .message = "unit number outside -32767 to 32767"},
    {.number = rte::invalid_name,
     .message = "invalid file name or request",
     .chosen_under = on(open),
     .error_codes = {code::invalid},
     .other_codes_under = on(open) | on(none)},  // any other refusal of the request
    {.number = rte::already_connected, .message = "file already connected to another unit"},
    {.number = 6414, .message = "access denied or file in use", .chosen_under = on(open), .error_codes = {code::access_denied}},
    {.number = 6415, .message = "file already exists", .chosen_under = on(open), .error_codes = {code::file_exists}},
    {.number = 6416, .message = "file or folder not found", .chosen_under = on(open), .error_codes = {code::not_found}},
    {.number = 6417,
     .message = "too many open files",
     .chosen_under = on(open),
     .error_codes = {code::too_many_open_files}},
    {.number = rte::unit_table_full, .message = "too many units connected"},
    {.number = 6421, .message = "write refused: access denied or file locked", .other_codes_under = on(write) | on(close)},
    {.number = 6422,
     .message = "disk full",
     .chosen_under = on(open) | on(write) | on(close),
     .error_codes = {code::disk_full},
     .counts_on_console = true},
    {.number = rte::read_failed, .message = "read failed", .other_codes_under = on(read)},
    {.number = rte::end_of_file, .message = "end of file"},
    {.number = rte::zero_repeat, .message = "repeat count of zero"},
    {.number = rte::repeat_in_repeat, .message = "repeat count inside a repeat"},
    {.number = rte::quoted_integer, .message = "text or parenthesised value where an integer is expected"},
    {.number = rte::value_too_long, .message = "value longer than 259 characters"},
    {.number = rte::unit_not_connected, .message = "unit not connected: open it first"},
    {.number = rte::no_memory,
     .message = "not enough memory",
     .chosen_under = on(open) | on(none),
     .error_codes = {code::no_memory}},
};

}  // namespace

// The span views the constexpr array, so the rows last for the whole run and callers neither copy
// nor free them. Its length follows the number of rows, with no separate count to keep in step.
std::span<const run_time_error_row> run_time_error_catalogue() { return catalogue; }

}  // namespace sc::recordio
