// Console records: the first character of a record is carriage control, and a record ends the
// line of the record before it, not its own.
#pragma once

#include <string_view>

#include "recordio/list_write_statement.h"
#include "recordio/unit_connection.h"
#include "runtime/error.h"

namespace sc::recordio {

// Lays out the statement and writes each record as it ends: at most two writes, the control
// bytes and then the text.
runtime::error write_console_records(list_write_statement& s, unit_connection& c);

// The bytes a console record's first character stands for (it is not shown itself), given
// whether the previous record's line is still open.
std::string_view carriage_control(char first, bool pending_line_end);

}  // namespace sc::recordio
