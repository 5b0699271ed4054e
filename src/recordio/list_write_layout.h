// The layout of list-directed records: where blanks go and where records break, as plain logic
// over a sink that takes the characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/list_write_statement.h"
#include "runtime/error.h"

namespace sc::recordio {

inline constexpr int record_columns = 79;       // columns after the leading blank
inline constexpr int integer_field = 11;        // width of an integer field
inline constexpr int integer_field_after = 12;  // after another integer: one separating blank

// Where the layout sends a record's characters: a console or a file connection.
class record_sink {
public:
    virtual ~record_sink() = default;
    // Puts `blanks` blanks, then `chars`, at the end of the current record.
    virtual runtime::error put(int blanks, std::string_view chars) = 0;
    // Ends the current record.
    virtual runtime::error end_record() = 0;
};

// A sink that takes the record's bytes one at a time into a connection's buffer.
class byte_record_sink : public record_sink {
public:
    runtime::error put(int blanks, std::string_view chars) final;

protected:
    virtual runtime::error put_byte(char ch) = 0;
};

// Lays out the statement's items into `sink` as one or more records and ends the last one.
runtime::error lay_out_statement(list_write_statement& s, record_sink& sink);

// The decimal text of a value: a minus sign for a negative value, no leading zeros.
struct integer_text {
    char digits[11];
    int length;
    std::string_view view() const { return {digits, static_cast<std::size_t>(length)}; }
};
integer_text integer_digits(std::int32_t value);

}  // namespace sc::recordio
