/*
 * Lists, for each journal event, the fields its line may carry and the order they are written in.
 * journal_line::write walks these rows in order, taking the every_line rows and those whose event
 * matches its own, and looks up each row's name among the values the caller gave. A value with no
 * row for its event is never written. A row with no value is written null only where it is
 * nullable and not optional, and is otherwise left out. The when text says in which case the
 * caller gives the value.
 */
#include "runtime/journal_fields.h"

namespace sc::runtime {
namespace {

// Short names for the kinds, so that each row reads as one line of the table.
constexpr field_kind text = field_kind::text;
constexpr field_kind number = field_kind::number;
constexpr field_kind flag = field_kind::flag;
constexpr field_kind set = field_kind::set;

// Worked cases. A start line whose module path could not be had gets "path":null, since that row
// is nullable. A command whose exit code is unknown gets "exit_code":null. An end line of a plain
// exit writes only status and how, because its other rows are neither nullable nor always given.
// The same name, such as "path", can sit under several events, since rows are matched by event
// first. A program line can carry 11 values, time and event included, within the 12 a journal_line
// holds; a line given more fails, and the journal stops.
constexpr journal_field rows[] = {
    {.event = every_line, .name = "time", .kind = text, .nullable = false, .when = always},
    {.event = every_line, .name = "event", .kind = text, .nullable = false, .when = always},

    {.event = "start", .name = "version", .kind = text, .nullable = false, .when = always},
    {.event = "start", .name = "pid", .kind = number, .nullable = false, .when = always},
    {.event = "start", .name = "path", .kind = text, .nullable = true, .when = always},
    {.event = "start", .name = "strict", .kind = flag, .nullable = false, .when = always},

    {.event = "control", .name = "set_count", .kind = number, .nullable = false, .when = always},
    {.event = "control", .name = "monitor_flag", .kind = number, .nullable = false, .when = always},

    {.event = "begin", .name = "set", .kind = set, .nullable = false, .when = always},
    {.event = "begin", .name = "step", .kind = text, .nullable = false, .when = always},
    {.event = "begin", .name = "command", .kind = text, .nullable = false, .when = "a command"},
    {.event = "begin", .name = "path", .kind = text, .nullable = false, .when = "a program"},
    {.event = "begin", .name = "arguments", .kind = text, .nullable = false, .when = "a program"},

    {.event = "command", .name = "set", .kind = set, .nullable = false, .when = always},
    {.event = "command", .name = "role", .kind = text, .nullable = false, .when = always},
    {.event = "command", .name = "command", .kind = text, .nullable = false, .when = always},
    {.event = "command", .name = "interpreter", .kind = text, .nullable = true, .when = always},
    {.event = "command", .name = "started", .kind = flag, .nullable = false, .when = always},
    {.event = "command", .name = "exit_code", .kind = number, .nullable = true, .when = always},
    {.event = "command", .name = "os_error", .kind = number, .nullable = false, .when = "not started, or its end unknown"},
    {.event = "command", .name = "ms", .kind = number, .nullable = false, .when = always},

    {.event = "program", .name = "set", .kind = set, .nullable = false, .when = always},
    {.event = "program", .name = "path", .kind = text, .nullable = false, .when = always},
    {.event = "program", .name = "arguments", .kind = text, .nullable = false, .when = always},
    {.event = "program", .name = "started", .kind = flag, .nullable = false, .when = always},
    {.event = "program", .name = "exit_code", .kind = number, .nullable = true, .when = always},
    {.event = "program", .name = "os_error", .kind = number, .nullable = false, .when = "not started, or its end unknown"},
    {.event = "program", .name = "status", .kind = number, .nullable = false, .when = always},
    {.event = "program", .name = "ms", .kind = number, .nullable = false, .when = always},
    {.event = "program", .name = "output", .kind = text, .nullable = false, .when = "the calculation only"},

    {.event = "pause", .name = "set", .kind = set, .nullable = false, .when = always},
    {.event = "pause", .name = "reply", .kind = text, .nullable = true, .when = always},
    {.event = "pause", .name = "too_long", .kind = flag, .nullable = false, .when = always},
    {.event = "pause", .name = "run", .kind = flag, .nullable = false, .when = always},

    {.event = "marker", .name = "written", .kind = flag, .nullable = false, .when = always},
    {.event = "marker", .name = "reason", .kind = text, .nullable = false, .when = "not written"},

    {.event = "end", .name = "status", .kind = number, .nullable = false, .when = always},
    {.event = "end", .name = "how", .kind = text, .nullable = false, .when = always},
    {.event = "end", .name = "error", .kind = text, .nullable = false, .when = "a run-time error or start-up report"},
    {.event = "end", .name = "set", .kind = set, .nullable = false, .when = "a strict stop, limit stop or refused child"},
    {.event = "end", .name = "step", .kind = text, .nullable = false, .when = "a strict stop, limit stop or refused child"},
    {.event = "end", .name = "limit", .kind = text, .nullable = false, .when = "a limit stop"},
    {.event = "end", .name = "seconds", .kind = number, .nullable = false, .when = "a limit stop"},
    {.event = "end", .name = "ms", .kind = number, .nullable = false, .when = "a limit stop"},
    {.event = "end", .name = "os_error", .kind = number, .nullable = false, .when = "a refused child"},
    {.event = "end", .name = "code", .kind = number, .nullable = false, .when = "an exception"},
};

}  // namespace

// The order of the rows is the order of the keys in each written line, so moving a row changes the
// journal's text but not which fields it has.
std::span<const journal_field> journal_fields() { return rows; }

}  // namespace sc::runtime
