/*
 * Reports a failed record statement on the report handle, then ends the process, or only marks the
 * exit as a failure once unit shutdown has begun. raise_run_time_error turns the failure into a
 * number, picks the unit text and the message, and records the number on the connection.
 * report_run_time_error notes the run's end code before it writes the report.
 */
#include "recordio/run_time_error.h"

#include <algorithm>

#include "platform/handle.h"
#include "recordio/error_catalogue.h"
#include "recordio/error_numbers.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/journal.h"
#include "runtime/raw_write.h"

namespace sc::recordio {
namespace {

constexpr std::string_view general_message = "record statement failed";

// For none, the message follows the code on a new line after "- ". Otherwise the statement and its
// unit text come first.
std::string_view statement_text(statement_kind kind) {
    switch (kind) {
        case statement_kind::close: return ": CLOSE(";
        case statement_kind::write: return ": WRITE(";
        case statement_kind::open: return ": OPEN(";
        case statement_kind::read: return ": READ(";
        case statement_kind::none: break;
    }
    return "\r\n- ";
}

}  // namespace

std::string_view run_time_error_message(int number) {
    for (const run_time_error_row& row : run_time_error_catalogue())
        if (row.number == number) return row.message;
    return general_message;
}

void report_run_time_error(int number, statement_kind kind, std::string_view unit_text, std::string_view message) {
    platform::handle h = runtime::report_handle();
    // Each piece by its own write; a failure here has nowhere to go.
    auto put = [h](std::string_view piece) { runtime::write_or_drop(h, piece); };
    char code[5] = {'F'};
    // Fills positions 4 down to 1 with the number's last four digits after the 'F', so 6700 gives
    // F6700.
    for (int i = 4, n = number; i >= 1; --i, n /= 10) code[i] = static_cast<char>('0' + n % 10);
    runtime::run_end end;
    end.kind = runtime::end_kind::run_time_error;
    std::copy(code, code + sizeof code, end.error);
    runtime::note_run_end(end);
    put("\r\n");
    put("run-time error ");
    put(std::string_view(code, sizeof code));
    put(statement_text(kind));
    if (kind != statement_kind::none) {
        put(unit_text);
        // With a message, the report reads "F6700: OPEN(name)", then "- " and the message on the
        // next line.
        put(message.empty() ? std::string_view(")\r\n") : std::string_view(")\r\n- "));
    }
    put(message);
    put("\r\n");
}

void raise_run_time_error(const runtime::error& e, statement_kind kind, unit_connection* connection,
                          std::string_view unit_text) {
    int number = run_time_error_number(e, kind);
    // An open passes the file name. Other statements fall back to the connection's name.
    if (unit_text.empty() && connection) unit_text = connection->name_text();
    if (connection) connection->last_error_number = number;
    report_run_time_error(number, reported_kind(number, kind), unit_text, run_time_error_message(number));
    if (units().shutdown_begun) {
        // The shutdown skips what remains; the process still must not report success.
        runtime::report_failure_at_exit();
        return;
    }
    runtime::end_process(1);
}

}  // namespace sc::recordio
