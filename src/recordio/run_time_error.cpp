#include "recordio/run_time_error.h"

#include <algorithm>

#include "platform/platform.h"
#include "recordio/error_number_tables.h"
#include "recordio/error_numbers.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/exit.h"
#include "runtime/journal.h"
#include "runtime/raw_write.h"

namespace sc::recordio {
namespace {

// The one table from run-time error number to message.
constexpr message_row messages[] = {
    {rte::number_too_large, "number too large for an integer"},
    {rte::bad_number_character, "invalid character in a number"},
    {rte::second_radix_mark, "second radix mark '#' in a number"},
    {rte::bad_radix, "radix outside 2 to 36"},
    {rte::bad_status, "unknown file status"},
    {rte::unit_out_of_range, "unit number outside -32767 to 32767"},
    {rte::invalid_name, "invalid file name or request"},
    {rte::already_connected, "file already connected to another unit"},
    {rte::access_denied, "access denied or file in use"},
    {rte::file_exists, "file already exists"},
    {rte::not_found, "file or folder not found"},
    {rte::too_many_open_files, "too many open files"},
    {rte::unit_table_full, "too many units connected"},
    {rte::write_refused, "write refused: access denied or file locked"},
    {rte::disk_full, "disk full"},
    {rte::read_failed, "read failed"},
    {rte::end_of_file, "end of file"},
    {rte::zero_repeat, "repeat count of zero"},
    {rte::repeat_in_repeat, "repeat count inside a repeat"},
    {rte::quoted_integer, "text or parenthesised value where an integer is expected"},
    {rte::value_too_long, "value longer than 259 characters"},
    {rte::unit_not_connected, "unit not connected: open it first"},
    {rte::no_memory, "not enough memory"},
};

constexpr std::string_view general_message = "record statement failed";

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

std::span<const message_row> message_rows() { return messages; }

std::string_view run_time_error_message(int number) {
    for (const message_row& m : messages)
        if (m.number == number) return m.text;
    return general_message;
}

void report_run_time_error(int number, statement_kind kind, std::string_view unit_text, std::string_view message) {
    platform::handle h = runtime::report_handle();
    // Each piece by its own write; a failure here has nowhere to go.
    auto put = [h](std::string_view piece) { runtime::write_or_drop(h, piece); };
    char code[5] = {'F'};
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
        put(message.empty() ? std::string_view(")\r\n") : std::string_view(")\r\n- "));
    }
    put(message);
    put("\r\n");
}

void raise_run_time_error(const runtime::error& e, statement_kind kind, unit_connection* connection,
                          std::string_view unit_text) {
    int number = run_time_error_number(e, kind);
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
