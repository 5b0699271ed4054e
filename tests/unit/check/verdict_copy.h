// The tests' own copy of the check's verdicts, written out here and never read from
// src/check/verdicts.h, so that a verdict changed on one side only fails a test: the table's
// test compares the two row by row, and the usage's test expects the lines made from this copy.
#pragma once

#include <string>
#include <string_view>

namespace sc::testing {

struct expected_verdict {
    int number;
    std::string_view meaning;
};

inline constexpr expected_verdict expected_verdicts[] = {
    {0, "good run"},
    {1, "run-time error"},
    {2, "a calculation could not be started"},
    {3, "crash or any other end"},
    {5, "results suspect"},
    {6, "limit stop"},
};

// The usage's lines of the verdicts, as the copy gives them.
inline std::string expected_verdict_lines() {
    std::string lines;
    for (const expected_verdict& v : expected_verdicts)
        lines += "  " + std::to_string(v.number) + "  " + std::string(v.meaning) + "\r\n";
    return lines;
}

}  // namespace sc::testing
