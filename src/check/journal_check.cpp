/*
 * Turns a controller journal into one report line per set and one verdict. check_journal reads the
 * file whole, read_story builds the last run's story, and age_problem may reject that run as older
 * than a given file. journal_lines then lists the sets in run order and picks the verdict. A
 * too-old run is results suspect; otherwise the end line decides alone for a run-time error, a
 * limit stop or a disorderly end. Only an orderly end or a missing end line falls through to the
 * per-set flags. The verdict's number becomes the exit status.
 */
#include "check/journal_check.h"

#include <algorithm>
#include <cstdlib>

#include "check/exit_code_text.h"
#include "check/findings.h"
#include "check/run_age.h"
#include "platform/files.h"
#include "runtime/error.h"

namespace sc::check {
namespace {

// The whole file, or the OS's reason it could not be read.
runtime::error read_whole_file(const std::string& name, std::string& bytes) {
    platform::handle h = platform::create_file(name.c_str(), platform::access_read, platform::creation::open_existing);
    if (h == platform::no_handle) return runtime::error::from_os(platform::last_error());
    char block[65536];
    runtime::error failure;
    // Reads 64 KiB blocks until a read returns 0 bytes; a failed read keeps what was appended but
    // returns the error, and check_journal then reports the journal as unreadable.
    for (;;) {
        std::uint32_t got = 0;
        if (!platform::read_file(h, block, sizeof block, got)) {
            failure = runtime::error::from_os(platform::last_error());
            break;
        }
        if (got == 0) break;
        bytes.append(block, got);
    }
    platform::close_handle(h);
    return failure;
}

std::string list_of(const std::vector<std::string>& sets) {
    std::string text;
    // list_of({"1", "final"}) gives "set 1, the final run".
    for (const std::string& s : sets) text += (text.empty() ? "" : ", ") + set_name(s);
    return text;
}

bool is_number(std::string_view set) {
    // Only plain digit strings count as set numbers; "single", "final", "" and "-1" do not.
    return !set.empty() && std::all_of(set.begin(), set.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string story_line(const set_story& s) {
    std::string line = set_name(s.set) + ": ";
    if (s.steps.empty()) return line + "nothing recorded";
    for (std::size_t i = 0; i < s.steps.size(); ++i) line += (i ? "; " : "") + s.steps[i];
    return line;
}

std::string not_reached(std::int64_t from, std::int64_t to) {
    if (from == to) return "set " + std::to_string(from) + ": not reached";
    return "sets " + std::to_string(from) + " to " + std::to_string(to) + ": not reached";
}

// The set lines in run order: numbered sets (those the control line promised and any other
// recorded), the single run, the final run.
std::vector<std::string> set_lines(const run_story& story) {
    std::vector<std::pair<std::int64_t, const set_story*>> numbered;
    for (const set_story& s : story.sets)
        if (is_number(s.set) && s.set.size() <= 10) numbered.emplace_back(std::atoll(s.set.c_str()), &s);
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::string> lines;
    std::int64_t next = 1;
    for (const auto& [k, s] : numbered) {
        if (k > next && story.set_count && next <= *story.set_count)
            lines.push_back(not_reached(next, std::min(k - 1, *story.set_count)));
        lines.push_back(story_line(*s));
        next = k + 1;
    }
    if (story.set_count && next <= *story.set_count) lines.push_back(not_reached(next, *story.set_count));
    // Named sets other than final follow in first-appearance order, so the single run lands here;
    // the final run always comes last, or a line saying it was not reached.
    for (const set_story& s : story.sets)
        if (!is_number(s.set) || s.set.size() > 10)
            if (s.set != "final") lines.push_back(story_line(s));
    if (const set_story* final_run = story.find("final"))
        lines.push_back(story_line(*final_run));
    else
        lines.push_back("the final run: not reached");
    return lines;
}

// The last line: "verdict N: " and what the verdict says.
std::string verdict_line(verdict v, const std::string& text) {
    return "verdict " + std::to_string(number_of(v)) + ": " + text;
}

std::string where(const run_story& story) {
    // last_set follows the last record that names a set, so this says where the journal's records
    // stopped.
    return story.last_set.empty() ? "before the first set" : "in " + set_name(story.last_set);
}

// "in set 3 at the calculation step", from a stop's own set and step where it names them.
std::string where_it_stopped(const run_end& e, const run_story& story) {
    if (e.set.empty()) return where(story);
    return "in " + set_name(e.set) + (e.step.empty() ? std::string() : " at the " + e.step + " step");
}

// With limit "step", seconds 60 and ms 60015, the text ends ": the step limit of 60 seconds passed
// after 60015 ms and the step's processes were ended"; an empty limit reads as "time".
std::string limit_stop_text(const run_end& e, const run_story& story) {
    std::string text = std::string(meaning_of(verdict::limit_stop)) + " " + where_it_stopped(e, story) + ": the " +
                       (e.limit.empty() ? std::string("time") : e.limit) + " limit";
    if (e.seconds) text += " of " + std::to_string(*e.seconds) + (*e.seconds == 1 ? " second" : " seconds");
    text += " passed";
    if (e.ms) text += " after " + std::to_string(*e.ms) + " ms";
    return text + " and the step's processes were ended";
}

std::string refusal_text(const run_end& e, const run_story& story) {
    // An end line naming no set keeps only its status. With a set, a pause step means its limit
    // watch could not start, and any other step means its process could not join the job; only the
    // latter adds that it was ended before running.
    if (e.set.empty()) return "the run was refused (status " + std::to_string(e.status) + ") " + where(story);
    std::string text = "the run was refused " + where_it_stopped(e, story) +
                       (e.step == "pause" ? ": the watch of its run limit during the pause could not be started"
                                          : ": the step's process could not be put in the controller's job");
    if (e.os_error) text += " (error " + std::to_string(*e.os_error) + ")";
    return e.step == "pause" ? text : text + " and was ended before it ran";
}

// The end line's own verdict, when it decides alone: a run-time error, a limit stop, or an end
// that is no orderly stop.
bool verdict_of_end(const run_end& e, const run_story& story, verdict& result, std::string& text) {
    if (e.how == "run-time error") {
        result = verdict::run_time_error;
        text = std::string(meaning_of(result)) + " " + e.error + " " + where(story);
        return true;
    }
    if (e.how == "limit stop") {
        result = verdict::limit_stop;
        text = limit_stop_text(e, story);
        return true;
    }
    // Only a stop or exit with status 0, or a strict stop whatever its status, counts as orderly.
    // These return false so verdict_of_steps decides, and there a strict stop makes its set
    // suspect.
    const bool orderly = ((e.how == "stop" || e.how == "exit") && e.status == 0) || e.how == "strict stop";
    if (orderly) return false;
    result = verdict::crash_or_other_end;
    // The comma expression sets the text and returns true, skipping the trailing where(), since
    // refusal_text already says where.
    if (e.how == "refused") return text = refusal_text(e, story), true;
    if (e.how == "exception")
        text = "the run ended with exception " + exit_code_text(e.code);
    else if (e.how == "start-up report")
        text = "the run ended with start-up report " + e.error;
    else
        text = "the run ended (" + e.how + ") with status " + exit_code_text(e.status);
    text += ' ';
    text += where(story);
    return true;
}

// Where a run without an end line was: the step its last line began, or its last set.
std::string no_end_text(const run_story& story) {
    // open is set only when a begin line is the last whole record, so the killed-or-hung wording
    // names that step; otherwise only the last set is known.
    if (story.open)
        return "the run ended without an end line during " + set_name(story.open->set) + "'s " +
               step_name(story.open->step) + ": it was killed or hung there";
    return "the journal has no end line (the run was killed, or its journal could not be written), last recorded: " +
           (story.last_set.empty() ? std::string("no set") : set_name(story.last_set));
}

// Verdicts 2, 5 and 0, for a run whose end line did not decide alone.
void verdict_of_steps(const run_story& story, verdict& result, std::string& text) {
    std::vector<std::string> not_started, suspect, all;
    for (const set_story& s : story.sets) {
        all.push_back(s.set);
        if (s.calculation_not_started) not_started.push_back(s.set);
        if (s.failed_copy || s.calculation_suspect) suspect.push_back(s.set);
    }
    const bool final_failed = !story.final_program_failure.empty();
    // The find keeps "final", and the strict stop's set, from being listed twice when their own
    // flags already put them in.
    if (final_failed && std::find(suspect.begin(), suspect.end(), "final") == suspect.end()) suspect.push_back("final");
    const bool strict_stop = story.end && story.end->how == "strict stop";
    if (strict_stop && std::find(suspect.begin(), suspect.end(), story.end->set) == suspect.end())
        suspect.push_back(story.end->set);
    // Any calculation not started wins, naming only those sets. Otherwise a failed copy, suspect
    // calculation, failed final program, strict stop, missing end line or unreadable line makes
    // results suspect. Only a run with none of these is a good run listing every set.
    if (!not_started.empty()) {
        result = verdict::calculation_not_started;
        text = std::string(meaning_of(result)) + ": " + list_of(not_started);
    } else if (!suspect.empty() || !story.end || !story.unreadable_lines.empty()) {
        result = verdict::results_suspect;
        text = meaning_of(result);
        if (!suspect.empty()) text += ": " + list_of(suspect);
        if (final_failed) text += "; the final program " + story.final_program_failure;
        if (strict_stop) text += "; strict stop in " + set_name(story.end->set) + " at the " + story.end->step + " step";
        if (!story.end) text += "; " + no_end_text(story);
        for (std::size_t line : story.unreadable_lines)
            text += "; line " + std::to_string(line) + " is no journal record";
    } else {
        result = verdict::good_run;
        text = meaning_of(result);
        if (!all.empty()) text += ": " + list_of(all);
    }
}

// Which run the verdict is on: "run started 2026-12-13T09:30:15.250Z, process 4242".
std::string run_named(const run_story& story) {
    if (!story.start) return "the run has no start line";
    return "run started " + story.start->time.value_or("at a time not given") + ", process " +
           (story.start->pid ? std::to_string(*story.start->pid) : std::string("not given"));
}

}  // namespace

std::vector<std::string> journal_lines(const run_story& story, verdict& result,
                                       const std::optional<std::string>& too_old) {
    std::vector<std::string> lines = set_lines(story);
    std::string text;
    // A too-old run is results suspect even with a clean end, though its set lines are still
    // written.
    if (too_old) {
        result = verdict::results_suspect;
        text = std::string(meaning_of(result)) + ": " + *too_old;
    } else if (!story.end || !verdict_of_end(*story.end, story, result, text)) {
        verdict_of_steps(story, result, text);
    }
    // Every verdict line ends with the run's name after a semicolon, even "the run has no start
    // line".
    lines.push_back(verdict_line(result, text + "; " + run_named(story)));
    return lines;
}

int check_journal(const std::string& name, const std::string& newer_than) {
    std::string bytes;
    // An unreadable journal gives a single verdict line and no set lines.
    if (runtime::error e = read_whole_file(name, bytes)) {
        const verdict result = verdict::results_suspect;
        write_line(verdict_line(result, std::string(meaning_of(result)) + ": the journal " + name +
                                            " cannot be read (error " + std::to_string(e.os_error) +
                                            "), so the run's end is not recorded"));
        return number_of(result);
    }
    const run_story story = read_story(bytes);
    // The age test runs only when newer_than names a file.
    const std::optional<std::string> too_old = newer_than.empty() ? std::nullopt : age_problem(story, newer_than);
    // The starting value is always overwritten: each path through journal_lines sets result.
    verdict result = verdict::good_run;
    for (const std::string& line : journal_lines(story, result, too_old)) write_line(line);
    return number_of(result);
}

}  // namespace sc::check
