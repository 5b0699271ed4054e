// The state of the one write statement in progress: its unit, its queued items, and the layout
// state of its end step.
#pragma once

#include <cstdint>

#include "recordio/list_items.h"

namespace sc::recordio {

// The one write statement in progress, with the layout state of its end step.
struct list_write_statement {
    bool open = false;
    std::int32_t unit = 0;
    list_items items;

    int pending_blanks = 0;   // blanks still to go in front of the next characters
    int columns_left = 0;     // columns still free in the current record
    bool after_number = false;
    int record_chars = 0;     // characters put into the current record, leading blank included
};
// The statement in progress, kept in the record I/O state.
list_write_statement& write_statement();

}  // namespace sc::recordio
