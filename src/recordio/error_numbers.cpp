/*
 * Turns a failure into its report number by scanning the error catalogue, decides from that
 * catalogue whether a failing console write is reported, and picks the statement kind a report
 * shows.
 */
#include "recordio/error_numbers.h"

#include <algorithm>

#include "recordio/error_catalogue.h"

namespace sc::recordio {

int run_time_error_number(const runtime::error& e, statement_kind kind) {
    // A number that record I/O set itself wins over anything the error code would choose.
    if (e.run_time_number != 0) return e.run_time_number;
    const auto catalogue = run_time_error_catalogue();
    // Code 0 is excluded because unused error_codes slots are zero; the first matching row wins.
    for (const run_time_error_row& row : catalogue)
        if ((row.chosen_under & on(kind)) != 0 && e.error_code != 0 &&
            std::ranges::find(row.error_codes, e.error_code) != row.error_codes.end())
            return row.number;
    // The first row taking other codes for this kind, e.g. any unlisted write failure gives 6421.
    for (const run_time_error_row& row : catalogue)
        if ((row.other_codes_under & on(kind)) != 0) return row.number;
    return rte::invalid_name;  // a catalogue that leaves a kind without its other codes: a request refused
}

bool counts_on_console(const runtime::error& e) {
    if (e.refused()) return true;
    // Judged as a write, so among catalogue rows only 6422, disk full, is reported.
    const int number = run_time_error_number(e, statement_kind::write);
    for (const run_time_error_row& row : run_time_error_catalogue())
        if (row.number == number) return row.counts_on_console;
    return false;
}

statement_kind reported_kind(int number, statement_kind kind) {
    if (number == rte::bad_status || number == rte::no_memory || number == rte::unit_out_of_range)
        return statement_kind::none;
    return kind;
}

}  // namespace sc::recordio
