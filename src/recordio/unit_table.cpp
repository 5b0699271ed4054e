/*
 * Linear searches over the 61 slots of the process's unit table, and accessors for the console
 * connections and the last statement kind, all reached through units().
 */
#include "recordio/unit_table.h"

namespace sc::recordio {

int slot_of(int u) {
    for (int i = 0; i < unit_slots; ++i)
        if (units().slots[i].connection && units().slots[i].unit == u) return i;
    return -1;
}

int free_slot() {
    for (int i = 0; i < unit_slots; ++i)
        if (!units().slots[i].connection) return i;
    return -1;
}

unit_connection& console_output() { return units().console_out; }

unit_connection& console_input() {
    unit_table& t = units();
    // With one shared console, input uses console_out as well.
    return t.one_console ? t.console_out : t.console_in;
}

statement_kind last_statement_kind() { return units().last_statement; }

}  // namespace sc::recordio
