/*
 * Rebuilds one run from a journal's JSON lines. split_records cuts the text at LFs into numbered
 * records and unparsable lines, and read_story keeps only the records from the last start event
 * on. story_builder folds each record into the shared run_story: it finds or adds the set_story
 * the record names, appends a phrase to its steps, raises its flags, and keeps the start, control
 * count and end. Records lacking a field their event needs count as unreadable lines, unless they
 * are the last record.
 */
#include "check/journal_story.h"

#include <algorithm>

#include "check/exit_code_text.h"
#include "check/json_record.h"

namespace sc::check {
namespace {

struct numbered_record {
    std::size_t line;
    json_record record;
};

// The records of the journal's lines in order, with the lines that are none.
void split_records(std::string_view journal, std::vector<numbered_record>& records, std::vector<std::size_t>& unreadable) {
    // Blank lines are counted too, so the reported numbers match the file's own lines from 1.
    std::size_t number = 0;
    while (!journal.empty()) {
        std::size_t end = journal.find('\n');
        if (end == std::string_view::npos) break;  // cut short: a line is written whole with its LF
        std::string_view line = journal.substr(0, end);
        journal.remove_prefix(end + 1);
        ++number;
        // Lines of only spaces, tabs or CRs are skipped and never counted as unreadable.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (std::optional<json_record> r = json_record::parse(line))
            records.push_back({number, std::move(*r)});
        else
            unreadable.push_back(number);
    }
    // A broken last line is a cut one: it does not count against the lines before it.
    if (!unreadable.empty() && (records.empty() || unreadable.back() > records.back().line)) unreadable.pop_back();
}

class story_builder {
public:
    explicit story_builder(run_story& story) : story_(story) {}

    // False when the record lacks what its event must hold.
    bool add(const json_record& r) {
        std::optional<std::string> event = r.text("event");
        // A record with no text event is rejected; an unknown event is accepted and only clears
        // open.
        if (!event) return false;
        if (*event == "begin") return begin(r);
        const bool taken = told(*event, r);
        // Only a begin line that nothing whole follows says where the run was when it ended.
        if (taken) story_.open.reset();
        return taken;
    }

    // The step the run was in when its journal ended, on that set's line.
    void finish() {
        // With an end line, the end already says how the run stopped, so no step is marked as
        // unended.
        if (!story_.open || story_.end) return;
        story(story_.open->set).steps.push_back(step_name(story_.open->step) + " begun, its end not recorded");
    }

private:
    bool told(const std::string& event, const json_record& r) {
        if (event == "start") return start(r);
        if (event == "control") return control(r);
        if (event == "command") return command(r);
        if (event == "program") return program(r);
        if (event == "pause") return noted_set(r);
        if (event == "marker") return marker(r);
        if (event == "end") return end(r);
        return true;  // events this reader does not know tell nothing of the sets
    }

    // Only the run's own start line comes here: it is the first record read.
    bool start(const json_record& r) {
        story_.start = run_start{r.text("time"), r.integer("pid")};
        return true;
    }

    bool begin(const json_record& r) {
        std::optional<std::string> set = r.number_or_text("set"), step = r.text("step");
        if (!set || !step) return false;
        story(*set);
        // open replaces any earlier begin, so of several begins in a row only the latest counts.
        story_.open = open_step{*set, *step};
        return true;
    }

    bool control(const json_record& r) {
        story_.set_count = r.integer("set_count");
        // A control line without an integer set_count is rejected and leaves set_count empty.
        return story_.set_count.has_value();
    }

    bool command(const json_record& r) {
        std::optional<std::string> set = r.number_or_text("set"), role = r.text("role"), command = r.text("command");
        std::optional<bool> started = r.truth("started");
        if (!set || !role || !command || !started) return false;
        set_story& s = story(*set);
        // A reply command still registers its set and moves last_set, but adds no step and raises
        // no flag, even when it failed.
        if (*role == "reply") return true;  // the operator's own command, not the set's own work
        std::optional<std::int64_t> exit_code = r.integer("exit_code");
        // A started copy must carry an exit code; one not started needs none.
        if (*started && !exit_code) return false;
        if (*started && *exit_code == 0) {
            // Any role other than save or stage-line reads as "input staged".
            s.steps.push_back(*role == "save" ? "output saved" : *role == "stage-line" ? "line staged" : "input staged");
            return true;
        }
        s.failed_copy = true;
        std::string what = *role + " copy \"" + *command + "\"";
        if (*started) {
            s.steps.push_back(what + " ended with exit code " + exit_code_text(*exit_code));
        } else {
            std::optional<std::string> interpreter = r.text("interpreter");
            s.steps.push_back(what + " could not start " +
                              (interpreter ? "the command interpreter " + *interpreter : std::string("a command interpreter")));
        }
        return true;
    }

    bool program(const json_record& r) {
        std::optional<std::string> set = r.number_or_text("set"), path = r.text("path");
        std::optional<bool> started = r.truth("started");
        if (!set || !path || !started) return false;
        std::optional<std::int64_t> exit_code = r.integer("exit_code");
        if (*started && !exit_code) return false;
        set_story& s = story(*set);
        const bool final_program = *set == "final";
        const std::string what = final_program ? "final program" : "calculation";
        // A calculation that could not start marks its set not started, which verdict_of_steps
        // ranks above every other flag. A final program that could not start is kept as the run's
        // final failure instead.
        if (!*started) {
            s.steps.push_back(what + " could not be started (" + *path + ")");
            if (final_program)
                story_.final_program_failure = "could not be started (" + *path + ")";
            else
                s.calculation_not_started = true;
            return true;
        }
        std::string step = what + " ended with exit code " + exit_code_text(*exit_code);
        if (final_program && *exit_code != 0)
            story_.final_program_failure = "ended with exit code " + exit_code_text(*exit_code);
        if (!final_program) {
            std::optional<std::string> output = r.text("output");
            if (!output) return false;
            step += ", output " + *output;
            // A calculation is suspect when it exited non-zero or its output is anything but
            // "written"; a record without an output field is rejected.
            if (*exit_code != 0 || *output != "written") s.calculation_suspect = true;
        }
        s.steps.push_back(std::move(step));
        return true;
    }

    bool noted_set(const json_record& r) {
        std::optional<std::string> set = r.number_or_text("set");
        if (!set) return false;
        story(*set);
        return true;
    }

    bool marker(const json_record& r) {
        std::optional<bool> written = r.truth("written");
        if (!written) return false;
        // Marker records carry no set: they always go to the final run's story, which also makes
        // final the last set.
        set_story& s = story("final");
        std::optional<std::string> reason = r.text("reason");
        s.steps.push_back(*written ? std::string("marker written")
                                   : "marker not written" + (reason ? " (" + *reason + ")" : std::string()));
        return true;
    }

    bool end(const json_record& r) {
        std::optional<std::string> how = r.text("how");
        std::optional<std::int64_t> status = r.integer("status");
        if (!how || !status) return false;
        run_end e;
        e.how = *how;
        e.status = *status;
        e.error = r.text("error").value_or("");
        e.set = r.number_or_text("set").value_or("");
        e.step = r.text("step").value_or("");
        e.code = r.integer("code").value_or(0);
        e.limit = r.text("limit").value_or("");
        e.seconds = r.integer("seconds");
        e.ms = r.integer("ms");
        e.os_error = r.integer("os_error");
        // Only stops that name their own set add a line to that set. The other fields are kept for
        // the verdict: absent texts become empty and an absent code becomes 0.
        if ((e.how == "strict stop" || e.how == "limit stop" || e.how == "refused") && !e.set.empty())
            story(e.set).steps.push_back("the run stopped here (" + e.how + " at the " + e.step + " step)");
        story_.end = std::move(e);
        return true;
    }

    set_story& story(const std::string& set) {
        // last_set moves on every lookup, even for a set already seen; sets are searched in order,
        // and a new one is appended.
        story_.last_set = set;
        for (set_story& s : story_.sets)
            if (s.set == set) return s;
        story_.sets.push_back(set_story{set, {}, false, false, false});
        return story_.sets.back();
    }

    run_story& story_;
};

}  // namespace

const set_story* run_story::find(std::string_view set) const {
    for (const set_story& s : sets)
        if (s.set == set) return &s;
    return nullptr;
}

run_story read_story(std::string_view journal) {
    std::vector<numbered_record> records;
    std::vector<std::size_t> unreadable;
    split_records(journal, records, unreadable);

    // Only the last run counts: its records start at the last start line.
    std::size_t first = 0;
    // first ends at the index of the last start record, or 0 when there is none, so a journal
    // without start lines is read whole.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].record.text("event") == "start") first = i;
    // Unparsable lines at or before the last start line belong to earlier runs and are dropped
    // below.
    const std::size_t first_line = records.empty() ? 0 : records[first].line;

    run_story story;
    story_builder builder(story);
    for (std::size_t i = first; i < records.size(); ++i) {
        const bool last = i + 1 == records.size();
        // A record without what its event needs is no record; as the last line, a cut one.
        if (!builder.add(records[i].record) && !last) story.unreadable_lines.push_back(records[i].line);
    }
    builder.finish();
    for (std::size_t line : unreadable)
        if (line > first_line) story.unreadable_lines.push_back(line);
    // Rejected records and unparsed lines are gathered separately, so the merged numbers are
    // sorted into file order.
    std::sort(story.unreadable_lines.begin(), story.unreadable_lines.end());
    return story;
}

std::string set_name(std::string_view set) {
    if (set == "single") return "the single run";
    if (set == "final") return "the final run";
    return "set " + std::string(set);
}

std::string step_name(std::string_view step) {
    if (step == "final") return "final program";
    if (step == "stage-input" || step == "stage-line" || step == "save") return std::string(step) + " copy";
    if (step == "reply") return "reply command";
    return std::string(step);
}

}  // namespace sc::check
