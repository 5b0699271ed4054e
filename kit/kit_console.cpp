/*
 * Writes the kit's text to standard output and standard error, and feeds console input to cases
 * that read a real console. It opens an inheritable CONIN$ handle for the child, writes synthetic
 * key events into the input buffer, and echo_off turns echo off for its scope and restores the
 * mode after.
 */
#include "kit_console.h"

#include <vector>

#include "shared/tool_io.h"

namespace sc::kit {

void out(const std::string& text) { tool_io::write_all(GetStdHandle(STD_OUTPUT_HANDLE), text); }
void err(const std::string& text) { tool_io::write_all(GetStdHandle(STD_ERROR_HANDLE), text); }

HANDLE inheritable_console_input() {
    // bInheritHandle is TRUE, so a child started with inherited handles receives this one.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                       0, nullptr);
}

bool type_into(HANDLE console, const std::string& text) {
    std::vector<INPUT_RECORD> events;
    for (char ch : text) {
        // LF is skipped and CR becomes Enter, so "yes\r\n" yields y, e, s and Enter: eight events,
        // counting key-down and key-up.
        if (ch == '\n') continue;
        INPUT_RECORD event{};
        event.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = event.Event.KeyEvent;
        key.bKeyDown = TRUE;
        key.wRepeatCount = 1;
        key.uChar.AsciiChar = ch;
        // LOBYTE keeps the virtual key and drops the shift state that VkKeyScanA reports in the
        // high byte.
        key.wVirtualKeyCode = ch == '\r' ? VK_RETURN : LOBYTE(VkKeyScanA(ch));
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
        events.push_back(event);
        key.bKeyDown = FALSE;
        events.push_back(event);
    }
    DWORD written = 0;
    // Empty text writes nothing and counts as success; otherwise it succeeds only when every event
    // was written.
    return events.empty() ||
           (WriteConsoleInputA(console, events.data(), static_cast<DWORD>(events.size()), &written) &&
            written == events.size());
}

echo_off::echo_off()
    : console(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr)) {
    // `changed` is set only when the mode was both read and set, so the destructor restores only a
    // mode it changed.
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode))
        changed = SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

echo_off::~echo_off() {
    if (changed) SetConsoleMode(console, mode);
    if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
}

}  // namespace sc::kit
