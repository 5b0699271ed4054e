// List-directed input: values read from a unit's text into integer variables, one value per
// variable, with free layout (blanks, tabs, commas, line ends), null values, r*c repeats and a
// slash that ends the list early.
//
// A statement is list_read_begin, one list_read_int32 per variable, then list_read_end. Each
// item is stored at its own call, so a failure at the second value leaves the first stored.
// Every failure ends the run through raise_run_time_error.
#pragma once

#include <cstdint>

namespace sc::recordio {

// Opens an input statement on unit `u` (-32767..32767, or console_input_unit); 6314 otherwise.
void list_read_begin(std::int32_t u);
// Reads the next value into `*variable`; a null value leaves it unchanged.
void list_read_int32(std::int32_t* variable);
// Ends the statement: the rest of the current line is skipped unless its line end already was.
void list_read_end();

}  // namespace sc::recordio
