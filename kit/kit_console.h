// The kit's console: the lines it writes (one per case and the closing line) and the replies it
// types for a case that reads a real console.
#pragma once

#include <windows.h>

#include <string>

namespace sc::kit {

void out(const std::string& text);
void err(const std::string& text);

// The console input, inheritable, for the program under test; INVALID_HANDLE_VALUE without one.
HANDLE inheritable_console_input();

// Types `text` into the console input as a keyboard would: a key-down and a key-up event per
// character, Enter for CR (LF is not typed).
bool type_into(HANDLE console, const std::string& text);

// Typed replies must not show on the kit's screen, which has one line per case: the console's
// echo is off while a typed case runs. The controller still reads a real console, line by line.
struct echo_off {
    HANDLE console;  // its own handle: the one the controller is given is closed once it started
    DWORD mode = 0;
    bool changed = false;
    echo_off();
    ~echo_off();
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;
};

}  // namespace sc::kit
