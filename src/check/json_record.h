// One line of a journal: a flat JSON object whose values are strings, numbers, true, false or
// null. A small reader for that format only; nested objects and arrays are not journal records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sc::check {

struct json_value {
    enum class kind { string, number, boolean, null };
    kind type = kind::null;
    std::string text;  // a string's bytes after unescaping, or a number as written
    bool truth = false;
};

class json_record {
public:
    // The record one line holds, or nothing when the line is not exactly one flat JSON object
    // (blanks around it allowed).
    static std::optional<json_record> parse(std::string_view line);

    // The value of `key` (the first, should a key repeat), or null when absent.
    const json_value* find(std::string_view key) const;
    // The string value of `key`; nothing when absent or not a string.
    std::optional<std::string> text(std::string_view key) const;
    // The value of `key` when it is an integer that fits; nothing otherwise.
    std::optional<std::int64_t> integer(std::string_view key) const;
    // The value of `key` when it is true or false; nothing otherwise.
    std::optional<bool> truth(std::string_view key) const;
    // A number or a string as it reads ("7", "single"); nothing for other kinds or when absent.
    std::optional<std::string> number_or_text(std::string_view key) const;

private:
    std::vector<std::pair<std::string, json_value>> members_;
};

}  // namespace sc::check
