#include "console/pause_stop.h"

#include <algorithm>

#include "console/console_text.h"
#include "console/reply_line.h"
#include "platform/jobs.h"
#include "runners/command_runner.h"
#include "runners/limit_stop.h"
#include "runners/run_journal.h"
#include "runtime/exit.h"
#include "runtime/journal.h"
#include "runtime/time_limits.h"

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

// The reply a pause took (none when it was too long) and whether it is run as a command.
void journal_pause(std::optional<std::string_view> reply, bool run) {
    if (!runtime::journal_on()) return;
    runtime::journal_line line("pause");
    line.set("set", runtime::journal().current_set);
    if (reply)
        line.text("reply", *reply);
    else
        line.null("reply");
    line.flag("too_long", !reply).flag("run", run).write();
}

// The reply, read under the run limit when there is one: a pause that waits on a console nobody
// sees is what the limit must end.
reply_line read_reply_within_limit(char* reply) {
    if (!runtime::limits().run_seconds) return read_reply_line(reply, reply_capacity);
    runtime::note_step_start();
    const std::uint32_t left = runtime::run_time_left();
    if (left == 0) runners::stop_at_run_limit_in_pause();
    const platform::handle watch = platform::start_watch(left, runners::stop_at_run_limit_in_pause);
    // Without its watch the pause cannot be bounded, and a limited run does not wait unbounded.
    if (watch == platform::no_handle) runners::refuse_unbounded_pause(platform::last_error());
    reply_line line = read_reply_line(reply, reply_capacity);
    platform::stop_watch(watch);
    return line;
}

}  // namespace

void pause_program(std::optional<std::string_view> message) {
    announce(message, pause_prompt);

    char reply[reply_capacity + 1];
    reply_line line = read_reply_within_limit(reply);
    if (line.too_long) {
        journal_pause(std::nullopt, false);
        write_console_text(reply_too_long_line);
        return;
    }
    const std::string_view taken(reply, static_cast<std::size_t>(line.length));
    // The command line is a zero-terminated string: a zero byte in the reply ends it there, and
    // the two-character rule applies to what is left, so "x", a zero byte and more never runs "x".
    const int length = static_cast<int>(std::find(reply, reply + line.length, '\0') - reply);
    int i = length - 1;
    while (i >= 0 && (reply[i] == ' ' || reply[i] == '\t')) --i;
    // A single character is taken for a plain "go on", like an empty line.
    const bool run = i >= 1;
    journal_pause(taken, run);
    reply[i + 1] = '\0';
    if (!run) return;
    runners::step_record step;
    step.set = runtime::journal().current_set;
    step.step = "reply";
    step.command = true;
    step.subject = reply;
    runners::begin_step(step);
    const std::uint64_t started_at = runtime::journal_ticks();
    step.status = runners::run_shell(reply, step.start);
    runners::stop_if_limited(step);
    step.ms = runtime::journal_ticks() - started_at;
    runners::journal_step(step);
}

void stop_program(std::optional<std::string_view> stop_code) {
    announce(stop_code, stop_line);
    runtime::run_end end;
    end.kind = runtime::end_kind::stop;
    runtime::note_run_end(end);
    runtime::end_process(0);
}

}  // namespace sc::console
