// The pause for a reply line and the stop of the run: the two console operations of the set
// control sequence. Both write straight to standard output, not through a unit.
#pragma once

#include <optional>
#include <string_view>

namespace sc::console {

inline constexpr std::string_view pause_prompt =
    "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";
inline constexpr std::string_view stop_line = "Stop - Program terminated.\r\n";
inline constexpr std::string_view reply_too_long_line = "Pause - Reply too long, not run.\r\n";

// Holds the run until the user enters one line; a reply of two or more characters (after its
// trailing blanks and tabs) is run as a command first.
void pause_program(std::optional<std::string_view> message = std::nullopt);
// Writes the stop line (or the stop code and a line end) and ends the process with status 0.
[[noreturn]] void stop_program(std::optional<std::string_view> stop_code = std::nullopt);

}  // namespace sc::console
