// The one home of record I/O's process-wide state: the unit table, the one write statement and
// the one read statement in progress, and the work area of the record statements. Released and
// returned to its empty start by one reset.
#pragma once

#include "recordio/list_read_scanner.h"
#include "recordio/list_write.h"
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
unit_table& units();

// Record I/O start-up: the 20000-byte work area, then the console connections (init_units). No
// memory for the work area ends the run with run-time error 6700.
void start_record_io();
inline constexpr std::size_t work_area_size = 20000;

// Releases every connection, the write statement's items and the work area, and returns the state to
// its empty start.
void reset_record_io();

}  // namespace sc::recordio
