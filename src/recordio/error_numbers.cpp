#include "recordio/error_numbers.h"

#include "recordio/error_number_tables.h"
#include "runtime/error_codes.h"

namespace sc::recordio {
namespace {

namespace code = runtime::error_code_value;

// The one table from statement kind and error code to run-time error number, read top down.
constexpr number_row rows[] = {
    {statement_kind::open, code::not_found, rte::not_found},
    {statement_kind::open, code::access_denied, rte::access_denied},
    {statement_kind::open, code::file_exists, rte::file_exists},
    {statement_kind::open, code::invalid, rte::invalid_name},
    {statement_kind::open, code::too_many_open_files, rte::too_many_open_files},
    {statement_kind::open, code::disk_full, rte::disk_full},
    {statement_kind::open, code::no_memory, rte::no_memory},
    {statement_kind::open, any_error_code, rte::invalid_name},  // any other refusal of the request
    {statement_kind::read, any_error_code, rte::read_failed},
    {statement_kind::write, code::disk_full, rte::disk_full},
    {statement_kind::write, any_error_code, rte::write_refused},
    {statement_kind::close, code::disk_full, rte::disk_full},
    {statement_kind::close, any_error_code, rte::write_refused},
    {statement_kind::none, code::no_memory, rte::no_memory},
};

}  // namespace

std::span<const number_row> number_rows() { return rows; }

int run_time_error_number(const runtime::error& e, statement_kind kind) {
    if (e.run_time_number != 0) return e.run_time_number;
    for (const number_row& row : rows)
        if (row.kind == kind && (row.error_code == any_error_code || row.error_code == e.error_code)) return row.number;
    return rte::invalid_name;  // no statement, and not for lack of memory: a request refused
}

statement_kind reported_kind(int number, statement_kind kind) {
    if (number == rte::bad_status || number == rte::no_memory || number == rte::unit_out_of_range)
        return statement_kind::none;
    return kind;
}

}  // namespace sc::recordio
