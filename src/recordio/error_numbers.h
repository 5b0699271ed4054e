// How a failure becomes the number of its report, read from the one catalogue of run-time errors
// (error_catalogue.h); the numbers record I/O names where it finds a failure come with it.
#pragma once

#include "recordio/found_error_numbers.h"
#include "recordio/statement_kind.h"
#include "runtime/error.h"

namespace sc::recordio {

// The run-time error number of a failure met by a statement of `kind`: the number record I/O
// named itself, or the one the error code gives under that kind.
int run_time_error_number(const runtime::error& e, statement_kind kind);

// Whether a console or pipe write that fails with `e` is reported: a refusal always is; anything
// else as the catalogue's row of its number says.
bool counts_on_console(const runtime::error& e);

// The kind a report shows: errors that belong to no statement (a bad status, no memory, a unit
// out of range) show none, even where a statement met them.
statement_kind reported_kind(int number, statement_kind kind);

}  // namespace sc::recordio
