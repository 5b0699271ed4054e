/*
 * Writes a step's journal lines from its step_record. begin_step runs as the step starts and
 * journal_step after it ends; each builds one journal_line from keyed fields and writes it once.
 */
#include "runners/run_journal.h"

namespace sc::runners {
namespace {

// not_watched maps to an empty text, but journal_step never asks for that word.
std::string_view output_word(output_state s) {
    switch (s) {
        case output_state::written: return "written";
        case output_state::unchanged: return "unchanged";
        case output_state::missing: return "missing";
        case output_state::not_watched: break;
    }
    return {};
}

}  // namespace

void begin_step(const step_record& step) {
    // This runs before the journal check, so the step's start is noted even while the journal is
    // off.
    runtime::note_step_start();
    if (!runtime::journal_on()) return;
    runtime::journal_line line("begin");
    line.set("set", step.set).text("step", step.step);
    if (step.command)
        line.text("command", step.subject);
    else
        line.text("path", step.subject).text("arguments", step.arguments);
    line.write();
}

void journal_step(const step_record& step) {
    if (!runtime::journal_on()) return;
    const start_record& r = step.start;
    runtime::journal_line line(step.command ? "command" : "program");
    line.set("set", step.set);
    if (step.command) {
        line.text("role", step.step).text("command", step.subject);
        // The interpreter is named only once a located file reached process creation.
        if (r.tried) line.text("interpreter", r.application_name());
    } else {
        line.text("path", step.program_file()).text("arguments", step.arguments);
    }
    line.flag("started", r.started);
    // Fields whose state is unknown are left out rather than written as zero.
    if (r.ended) line.number("exit_code", r.exit_code);
    if (r.failure) line.number("os_error", r.failure.os_error);
    if (!step.command) line.number("status", step.status);
    line.number("ms", static_cast<std::int64_t>(step.ms));
    if (step.output != output_state::not_watched) line.text("output", output_word(step.output));
    line.write();
}

}  // namespace sc::runners
