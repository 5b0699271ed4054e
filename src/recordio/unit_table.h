// The unit table: the 61 slots that opens fill and the console connections kept outside them.
#pragma once

#include <cstdint>

#include "recordio/statement_kind.h"
#include "recordio/unit_connection.h"

namespace sc::recordio {

inline constexpr int unit_slots = 61;

// A slot of the unit table: free when `connection` is null.
struct unit_slot {
    int unit = 0;
    unit_connection* connection = nullptr;
};

struct unit_table {
    unit_slot slots[unit_slots];
    unit_connection console_out;
    unit_connection console_in;            // unused when one connection serves both directions
    std::uint8_t console_out_buffer[console_buffer_size] = {};
    std::uint8_t console_in_buffer[console_buffer_size] = {};
    bool consoles_ready = false;           // init_units has made the console connections
    bool one_console = false;              // standard input and output are both devices
    bool shutdown_begun = false;           // close_all_units has started
    statement_kind last_statement = statement_kind::none;  // kind of the last find_connection
};
// The process's unit table, kept in the record I/O state.
unit_table& units();

// The slot index holding unit `u`, or -1.
int slot_of(int u);
// The lowest free slot index, or -1 when all are taken.
int free_slot();

// The console connections (the same one when both standard streams are consoles); made by
// init_units.
unit_connection& console_output();
unit_connection& console_input();
// The kind of the statement that last asked for a connection (none before any).
statement_kind last_statement_kind();

}  // namespace sc::recordio
