// The run journal: when SETCONTROL_JOURNAL names a file, one JSON object per line is appended to
// it for each step of the run, so that an unattended run leaves evidence of what each set got.
// The journal never changes the run: its handle is not inheritable and stays outside the
// descriptor table, and any failure (no file, no memory, a failed write) only stops the journal,
// said once on standard error, whose missing "end" line then tells a reader that the end was not
// recorded. Only strict mode refuses to start a run whose journal cannot be opened. Without the
// variable nothing here makes an OS call.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/handle.h"
#include "runtime/limit_kind.h"

namespace sc::runtime {

// Which part of the run a line belongs to: set `number`, or a named part ("single", "final").
struct set_label {
    std::int32_t number = 0;
    std::string_view name;
};

// How the run ended, as the end line tells it.
enum class end_kind { exit, stop, run_time_error, strict_stop, exception, start_up_report, limit_stop, refused };
struct run_end {
    end_kind kind = end_kind::exit;
    char error[6] = {};           // "F6415", "R6024"
    std::uint32_t code = 0;       // an exception's code
    set_label set;                // where a strict stop, a limit stop or a refused child struck
    std::string_view step;        // and at which step
    limit_kind limit = limit_kind::none;  // a limit stop's limit
    std::uint32_t seconds = 0;    // and its seconds
    std::uint64_t ms = 0;         // how long its step had run
    std::uint32_t os_error = 0;   // why a child was refused its place in the job
};

struct journal_state {
    platform::handle file = platform::no_handle;
    std::string_view name;        // SETCONTROL_JOURNAL's value, in the environment table
    char* buffer = nullptr;       // one line, then room to convert a text to UTF-8
    bool marker_noted = false;    // the marker line is written
    set_label current_set;        // the part of the run a pause belongs to
    run_end end;
};
// The process's journal, kept in the process state.
journal_state& journal();

// Opens the journal named by SETCONTROL_JOURNAL, if any, and writes its start line. One that
// cannot be opened is said on standard error, and false returned: the run goes on without it
// unless strict mode, which then refuses to run.
bool open_journal(std::string_view version);
bool journal_on();

// Milliseconds of the platform's tick count, for durations; 0 when the journal is off.
std::uint64_t journal_ticks();

// One line: the values a step gives, by field name, written by one write in the order and with
// the fields journal_fields() gives its event. A field the table gives that has no value is
// written null where the table allows null, and left out otherwise. While the journal is off
// every call does nothing.
class journal_line {
public:
    explicit journal_line(std::string_view event);
    journal_line& text(std::string_view key, std::string_view ansi_text);
    journal_line& null(std::string_view key);
    journal_line& number(std::string_view key, std::int64_t value);
    journal_line& flag(std::string_view key, bool value);
    journal_line& set(std::string_view key, const set_label& value);
    // Writes the line; a failure stops the journal for the rest of the run.
    void write();

    enum class value_type : unsigned char { text, number, flag, null };
    struct value {
        std::string_view key;
        value_type type = value_type::null;
        std::string_view text;  // ANSI, converted when the line is written
        std::int64_t number = 0;
    };

private:
    journal_line& add(const value& v);
    const value* find(std::string_view key) const;
    // The most fields an event has, with the time and the event.
    static constexpr std::size_t value_capacity = 12;
    value values_[value_capacity];
    std::size_t count_ = 0;
    char time_[32] = {};
    bool on_ = false;
    bool ok_ = false;
};

// Records how the run is ending, for the end line. A later note stands: a report written on the
// way out (a unit that could not be flushed) says more than the stop that came before it.
void note_run_end(const run_end& end);
// Writes the marker line (written or not, and why) unless one is written, then the end line with
// `status`, and closes the journal. Called on every way out of the process.
void close_journal(std::uint32_t status);

// Writes the marker line of a marker that was written.
void journal_marker_written();

}  // namespace sc::runtime
