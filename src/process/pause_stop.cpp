/*
 * Carries out the pause and the stop. Both first close a console line left open, then write the
 * given text and a line end or their fixed line; pause then reads one reply and may pass it to
 * run_shell, while stop ends the process with status 0.
 */
#include "process/pause_stop.h"

#include "process/command_runner.h"
#include "process/exit.h"

namespace sc::process {
namespace {

void write_line(std::string_view text) {
    write_console_text(text);
    write_console_text(line_end);
}

}  // namespace

void pause_program(std::optional<std::string_view> message) {
    end_pending_line();
    if (message)
        write_line(*message);
    else
        write_console_text(pause_prompt);

    // One byte past capacity so the terminator fits after a full reply.
    char reply[reply_capacity + 1];
    reply_line line = read_reply_line(reply, reply_capacity);
    if (line.too_long) {
        write_console_text(reply_too_long_line);
        return;
    }
    int i = line.length - 1;
    while (i >= 0 && (reply[i] == ' ' || reply[i] == '\t')) --i;
    // For "dir \t" (length 5), i stops at 2 and the reply becomes "dir".
    reply[i + 1] = '\0';
    // A single character is taken for a plain "go on", like an empty line.
    if (i >= 1) run_shell(reply);
}

void stop_program(std::optional<std::string_view> stop_code) {
    end_pending_line();
    if (stop_code)
        write_line(*stop_code);
    else
        write_console_text(stop_line);
    end_process(0);
}

}  // namespace sc::process
