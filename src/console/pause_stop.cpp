#include "console/pause_stop.h"

#include <algorithm>

#include "console/console_text.h"
#include "console/reply_line.h"
#include "runners/command_runner.h"
#include "runtime/exit.h"

namespace sc::console {
namespace {

// Ends a line a record left open, then shows the caller's own text as a line, or the fixed
// line (which carries its own line end).
void announce(std::optional<std::string_view> own_text, std::string_view fixed_line) {
    end_pending_line();
    if (own_text) {
        write_console_text(*own_text);
        write_console_text(line_end);
    } else {
        write_console_text(fixed_line);
    }
}

}  // namespace

void pause_program(std::optional<std::string_view> message) {
    announce(message, pause_prompt);

    char reply[reply_capacity + 1];
    reply_line line = read_reply_line(reply, reply_capacity);
    if (line.too_long) {
        write_console_text(reply_too_long_line);
        return;
    }
    // The command line is a zero-terminated string: a zero byte in the reply ends it there, and
    // the two-character rule applies to what is left, so "x", a zero byte and more never runs "x".
    const int length = static_cast<int>(std::find(reply, reply + line.length, '\0') - reply);
    int i = length - 1;
    while (i >= 0 && (reply[i] == ' ' || reply[i] == '\t')) --i;
    reply[i + 1] = '\0';
    // A single character is taken for a plain "go on", like an empty line.
    if (i >= 1) runners::run_shell(reply);
}

void stop_program(std::optional<std::string_view> stop_code) {
    announce(stop_code, stop_line);
    runtime::end_process(0);
}

}  // namespace sc::console
