// Text the pause and the stop write straight to standard output, and the console line a record
// left open.
#pragma once

#include <string_view>

namespace sc::console {

inline constexpr std::string_view line_end = "\r\n";

// Writes CR LF when a console record left its line open; the line stays marked pending, so the
// next record and the exit still end it themselves.
void end_pending_line();
// Writes the bytes to standard output as they are; a failed write changes nothing.
void write_console_text(std::string_view text);

}  // namespace sc::console
