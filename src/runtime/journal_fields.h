// The journal's events and the fields of each, in the order a line holds them: the one
// description of the journal. The writer follows it, and the guide's reference is checked
// against it.
#pragma once

#include <span>
#include <string_view>

namespace sc::runtime {

// What a field's value is: a string, a number, true or false, or a set (its number, or the name
// of a part of the run that is no numbered set).
enum class field_kind : unsigned char { text, number, flag, set };

inline constexpr std::string_view always = "always";

struct journal_field {
    std::string_view event;  // every_line for the fields every line begins with
    std::string_view name;
    field_kind kind;
    bool nullable;           // written as null when the line has no value for it
    std::string_view when;   // `always`, or when the line holds it

    bool optional() const { return when != always; }
};

inline constexpr std::string_view every_line = "*";

// Every row, the fields of each event in their order.
std::span<const journal_field> journal_fields();

}  // namespace sc::runtime
