// The unit table: the 61 slots that opens fill, the console connections kept outside them, and
// the lookup of the connection a statement uses.
#pragma once

#include <cstdint>

#include "recordio/error_numbers.h"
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

// Creates the console connection(s) and registers close_all_units as an exit routine.
void init_units();

// The connection a read or write statement on `u` uses, or null when `u` is not connected.
// On the one shared console connection it also selects the direction: descriptor 1 and an
// empty buffer for a write, descriptor 0 for a read. A write clears the console's line_closed;
// a read of a file connection in write state flushes it first.
unit_connection* find_connection(int u, statement_kind kind);
// The console connections (the same one when both standard streams are consoles); made by
// init_units.
unit_connection& console_output();
unit_connection& console_input();
// The kind of the statement that last asked for a connection (none before any).
statement_kind last_statement_kind();

}  // namespace sc::recordio
