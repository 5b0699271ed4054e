// The one fatal report of a failed record statement, and how the process ends after it.
#pragma once

#include <string_view>

#include "recordio/statement_kind.h"
#include "recordio/unit_connection.h"
#include "runtime/error.h"

namespace sc::recordio {

// Turns the failure `e`, met by a statement of `kind`, into its run-time error: reports it and
// ends the process with status 1 — or, while the units are being shut down, reports it and
// returns so the shutdown can skip what remains. The unit text is `unit_text` (the file name of
// an open), or else the name of `connection`, where the number is also recorded.
void raise_run_time_error(const runtime::error& e, statement_kind kind, unit_connection* connection,
                          std::string_view unit_text = {});

// The fixed message of a run-time error number (a general one for a number not in the table).
std::string_view run_time_error_message(int number);

// Writes the report to standard error, each piece by its own write.
void report_run_time_error(int number, statement_kind kind, std::string_view unit_text, std::string_view message);

}  // namespace sc::recordio
