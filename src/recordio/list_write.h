// List-directed output: one write statement turns a unit and a list of text and integer items
// into records, laid out with a leading blank, integers right-justified in fixed fields and at
// most 79 columns after the leading blank.
//
// A statement is list_write_begin, the items, list_write_end. Items are copied when they are
// added; nothing reaches the unit before the end step, which lays out the items and transfers
// the records. Every failure ends the run through raise_run_time_error.
#pragma once

#include <cstdint>

namespace sc::recordio {

// Opens a statement on `unit` (console_output_unit for `*`). A unit outside -32767..32767 ends
// the run with run-time error 6314.
void list_write_begin(std::int32_t unit);
// Queues a copy of `length` characters from `text`; a negative length is an empty text.
void list_write_text(const char* text, std::int32_t length);
// Queues the value.
void list_write_int32(std::int32_t value);
// Lays out the queued items, transfers the records and closes the statement.
void list_write_end();

}  // namespace sc::recordio
