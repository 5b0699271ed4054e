// What a controller journal tells of one run: what happened to each set, and how the run ended.
// The journal's format is fixed by the controller (JSON Lines, one event a line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sc::check {

// One set's share of the run: "1", "2", ..., "single" (the one calculation of a set count of 0)
// or "final" (the final program and the marker).
struct set_story {
    std::string set;
    std::vector<std::string> steps;  // what happened, in order, one phrase each
    bool failed_copy = false;        // a staging or saving copy not started or not ending 0
    bool calculation_not_started = false;
    bool calculation_suspect = false;  // ended other than 0, or its output unchanged or missing
};

struct run_end {
    std::string how;  // "stop", "run-time error", "strict stop", "exception", "start-up report", "exit"
    std::int64_t status = 0;
    std::string error;  // the report's number, "F6415" or "R6024"
    std::string set;    // strict stop: the set it stopped in
    std::string step;   // strict stop: the step
    std::int64_t code = 0;  // exception: its code
};

struct run_story {
    std::optional<std::int64_t> set_count;  // from the control line
    std::vector<set_story> sets;            // in the order they first appear
    std::optional<run_end> end;             // none: the journal has no end line
    std::string last_set;                   // the set of the last event that names one; "" for none
    // Numbers (from 1) of lines that are no journal record but have records after them.
    std::vector<std::size_t> unreadable_lines;

    const set_story* find(std::string_view set) const;
};

// The story of the last run in `journal` (the text after its last start line; a journal may hold
// several runs, each appended). A last line that is not whole (no LF) or not a record is left out,
// so a run whose end line was cut has no end.
run_story read_story(std::string_view journal);

// How a set is named in sentences: "set 2", "the single run", "the final run".
std::string set_name(std::string_view set);

}  // namespace sc::check
