// File records: each record and its CR LF go into the connection's buffer, which reaches the
// file only when it is full, at close or at exit.
#pragma once

#include "recordio/list_write_statement.h"
#include "recordio/unit_connection.h"
#include "runtime/error.h"

namespace sc::recordio {

// Lays out the statement into the file connection's buffer. A file that has been read is first
// cut where its reads stopped.
runtime::error write_file_records(list_write_statement& s, unit_connection& c);

}  // namespace sc::recordio
