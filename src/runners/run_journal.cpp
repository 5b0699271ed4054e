#include "runners/run_journal.h"

#include "runtime/last_start.h"

namespace sc::runners {
namespace {

void exit_code_field(runtime::journal_line& line, const runtime::start_record& r) {
    if (r.ended)
        line.number("exit_code", r.exit_code);
    else
        line.null("exit_code");
}

std::int64_t milliseconds_since(std::uint64_t started_at) {
    return static_cast<std::int64_t>(runtime::journal_ticks() - started_at);
}

}  // namespace

void journal_command(const runtime::set_label& set, std::string_view role, std::string_view command,
                     std::uint64_t started_at) {
    if (!runtime::journal_on()) return;
    const runtime::start_record& r = runtime::last_start();
    runtime::journal_line line("command");
    line.set("set", set).text("role", role).text("command", command);
    if (r.tried)
        line.text("interpreter", r.application_name());
    else
        line.null("interpreter");
    line.flag("started", r.started);
    exit_code_field(line, r);
    line.number("ms", milliseconds_since(started_at)).write();
}

void journal_program(const runtime::set_label& set, std::string_view program, std::string_view arguments,
                     std::int16_t status, std::uint64_t started_at, std::string_view output) {
    if (!runtime::journal_on()) return;
    const runtime::start_record& r = runtime::last_start();
    runtime::journal_line line("program");
    line.set("set", set).text("path", r.tried ? r.application_name() : program).text("arguments", arguments);
    line.flag("started", r.started);
    exit_code_field(line, r);
    line.number("status", status).number("ms", milliseconds_since(started_at));
    if (!output.empty()) line.text("output", output);
    line.write();
}

}  // namespace sc::runners
