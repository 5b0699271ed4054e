// List-directed output: one write statement turns a unit and a list of text and integer items
// into records, laid out with a leading blank, integers right-justified in fixed fields and at
// most 79 columns after the leading blank.
//
// A statement is begin, items, end. Items are copied when they are added; nothing reaches the
// unit before the end step, which lays out the items and transfers the records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/run_time_error.h"
#include "recordio/units.h"

namespace sc::recordio {

// Opens a statement on `unit` (console_output_unit for `*`). A unit outside -32767..32767 ends
// the run with run-time error 6314.
void list_write_begin(std::int32_t unit);
// Queues a copy of `length` characters from `text`; a negative length is an empty text.
void list_write_text(const char* text, std::int32_t length);
// Queues the value.
void list_write_int32(std::int32_t value);
// Lays out the queued items, transfers the records and closes the statement. A failure ends the
// run through the run-time error report.
void list_write_end();

// ---- the statement and its layout, shared by the console and the file record writers ----

inline constexpr int record_columns = 79;      // columns after the leading blank
inline constexpr int integer_field = 11;       // width of an integer field
inline constexpr int integer_field_after = 12; // after another integer: one separating blank

struct list_item {
    bool is_text = false;
    std::string text;        // the caller's characters, copied
    std::int32_t value = 0;
};

// The one statement in progress, with the layout state of its end step.
struct list_write_statement {
    bool open = false;
    std::int32_t unit = 0;
    std::vector<list_item> items;

    int pending_blanks = 0;   // blanks still to go in front of the next characters
    int columns_left = 0;     // columns still free in the current record
    bool after_number = false;
    int record_chars = 0;     // characters put into the current record, leading blank included
};

// Where the layout sends a record's characters: a console or a file connection. Each step
// returns a failure with number 0 when it went well.
class record_sink {
public:
    virtual ~record_sink() = default;
    // Puts `blanks` blanks, then `chars`, at the end of the current record.
    virtual failure put(int blanks, std::string_view chars) = 0;
    // Ends the current record.
    virtual failure end_record() = 0;
};

// A sink that takes the record's bytes one at a time into a connection's buffer.
class byte_record_sink : public record_sink {
public:
    failure put(int blanks, std::string_view chars) final {
        for (int i = 0; i < blanks; ++i)
            if (failure f = put_byte(' '); f.number != 0) return f;
        for (char ch : chars)
            if (failure f = put_byte(ch); f.number != 0) return f;
        return {};
    }

protected:
    virtual failure put_byte(char ch) = 0;
};

// Lays out the statement's items into `sink` as one or more records and ends the last one.
failure lay_out_statement(list_write_statement& s, record_sink& sink);

// The decimal text of a value: a minus sign for a negative value, no leading zeros.
std::string integer_digits(std::int32_t value);

// A failed transfer to the connection, under the statement kind write.
failure write_failure(unit_connection& c, int number);

// The end step on each kind of connection: lays out the statement and transfers its records.
failure write_console_records(list_write_statement& s, unit_connection& c);
failure write_file_records(list_write_statement& s, unit_connection& c);

// The bytes a console record's first character stands for (it is not shown itself), given
// whether the previous record's line is still open.
std::string_view carriage_control(char first, bool pending_line_end);

}  // namespace sc::recordio
