// Process start-up: the process-wide state taken in a fixed order before the set control
// sequence runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sc::entry {

// The start-up steps up to and including the record I/O start-up. A failure ends the process
// (fatal start-up report, or status -1 without a command line or environment block).
void start_up();
// Releases what start-up took for itself (for tests).
void reset_start_up();

// Splits a command line into arguments the way Windows programs conventionally do: blanks and
// tabs separate, double quotes group, backslashes escape a quote only before one. The system
// takes no arguments; the split still runs so that a command line too large to hold ends the
// start-up at once, with its own report.
std::vector<std::string> split_command_line(const char* line);

// Size of the work area of the record statements.
inline constexpr std::size_t work_area_size = 20000;

}  // namespace sc::entry
