// Reading the one reply line of a pause, from a console (one read, as the console delivers a
// typed line) or from redirected input (byte by byte through the console input buffer).
#pragma once

namespace sc::console {

inline constexpr int reply_capacity = 128;

// One reply line from standard input: up to `capacity` characters in `into`. A line longer than
// that is consumed whole and marked too long, so that no part of it is ever run.
struct reply_line {
    int length = 0;
    bool too_long = false;
};
reply_line read_reply_line(char* into, int capacity);

}  // namespace sc::console
