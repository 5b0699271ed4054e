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
    // "stop", "run-time error", "strict stop", "limit stop", "refused", "exception", "start-up
    // report", "exit"
    std::string how;
    std::int64_t status = 0;
    std::string error;  // the report's number, "F6415" or "R6024"
    std::string set;    // strict stop, limit stop, refused: the set it stopped in
    std::string step;   // strict stop, limit stop, refused: the step
    std::int64_t code = 0;  // exception: its code
    std::string limit;                   // limit stop: "step" or "run"
    std::optional<std::int64_t> seconds;  // limit stop: the limit
    std::optional<std::int64_t> ms;       // limit stop: how long the step had run
    std::optional<std::int64_t> os_error;  // refused: the Windows error
};

// The start line of the run: when and as which process it started, as far as the line says.
struct run_start {
    std::optional<std::string> time;  // as written, "2026-12-13T09:30:15.250Z"
    std::optional<std::int64_t> pid;
};

// A step whose begin line is the run's last record: the run ended while it ran.
struct open_step {
    std::string set;
    std::string step;  // "stage-input", "stage-line", "save", "reply", "calculation", "final"
};

struct run_story {
    std::optional<run_start> start;          // none: the run has no start line
    std::optional<std::int64_t> set_count;  // from the control line
    std::vector<set_story> sets;            // in the order they first appear
    std::optional<run_end> end;             // none: the journal has no end line
    std::string last_set;                   // the set of the last event that names one; "" for none
    std::optional<open_step> open;          // the run's last record is the begin line of this step
    // The final program's failure, as the end of a sentence that starts with "the final program":
    // "could not be started", "ended with exit code 1"; empty when it ended 0 or did not run.
    std::string final_program_failure;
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

// How a step of a begin line is named in sentences: "calculation", "final program", "stage-line
// copy", "reply command".
std::string step_name(std::string_view step);

}  // namespace sc::check
