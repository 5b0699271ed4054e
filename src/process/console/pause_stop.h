// The pause for a reply line and the stop of the run: the two console operations of the set
// control sequence. Both write straight to standard output, not through a unit.
#pragma once

#include <optional>
#include <string_view>

namespace sc::process {

inline constexpr std::string_view pause_prompt =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";
inline constexpr std::string_view stop_line = "Stop - Program terminated.\r\n";
inline constexpr std::string_view reply_too_long_line = "Pause - Reply too long, not run.\r\n";
inline constexpr std::string_view line_end = "\r\n";
inline constexpr int reply_capacity = 128;

// Holds the run until the user enters one line; a reply of two or more characters (after its
// trailing blanks and tabs) is run as a command first.
void pause_program(std::optional<std::string_view> message = std::nullopt);
// Writes the stop line (or the stop code and a line end) and ends the process with status 0.
[[noreturn]] void stop_program(std::optional<std::string_view> stop_code = std::nullopt);

// Writes CR LF when a console record left its line open; the line stays marked pending.
void end_pending_line();
// Writes the bytes to standard output as they are; a failed write changes nothing.
void write_console_text(std::string_view text);

// One reply line from standard input: up to `capacity` characters in `into`. A line longer than
// that is consumed whole and marked too long, so that no part of it is ever run.
struct reply_line {
    int length = 0;
    bool too_long = false;
};
reply_line read_reply_line(char* into, int capacity);

}  // namespace sc::process
