// The one home of record I/O's process-wide state: the unit table, the one write statement and
// the one read statement in progress, and the work area of the record statements. Each part's
// type and accessor are declared beside the operations that use it; this home holds the one
// instance of each and their one reset.
#pragma once

#include "recordio/list_read_scanner.h"
#include "recordio/list_write_statement.h"
#include "recordio/unit_table.h"

namespace sc::recordio {

struct record_io_state {
    unit_table units;
    list_write_statement write;
    list_read_state read;
    // The work area of the record statements. Kept because start-up takes it; the statements
    // keep their state in the records above.
    void* work_area = nullptr;
};

record_io_state& record_io();

// Releases every connection, the write statement's items and the work area, and returns the
// state to its empty start.
void reset_record_io();

}  // namespace sc::recordio
