// Fault sweeps: whole runs of the controller on the fake OS, with the n-th OS call failing (once,
// or from then on for that operation), and again with the n-th allocation failing, for n from 1
// until a run no longer meets the fault. Every faulted run must end cleanly:
//   - through the process's own ways out, with a status a failure may have (0, 1, 255, -1);
//   - with status 1 or 255, standard error holds only whole, well-formed reports;
//   - the marker is absent or exactly " OK" CR LF (unless one of its own writes failed);
//   - no child is started with a command line other than one the run means to give;
//   - within a bound on OS calls (the fake stops a run that goes on without end);
//   - with status 0, it shows all the run without a fault shows: the same marker, the same
//     children with the same command lines, the same console bytes, apart only from what the
//     sequence lets a failure show without ending the run (a calculation reported as not run, a
//     copy through the fallback interpreter or not at all, but never twice).
// Each sweep prints "fault sweep NAME: P fault points, C ended cleanly".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <new>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "main/start_up.h"
#include "shared/console_texts.h"
#include "support/fake_tool_chain.h"
#include "support/fresh_process.h"
#include "shared/reports.h"

namespace sc {
namespace {

const std::string shell = "C:\\WIN\\CMD.EXE";
const std::string nuvor = "C:\\KVRA\\NUVOR.EXE";
const std::string final_program = "C:\\KVRA\\ravolinex.exe";
const std::string marker = "C:\\KVRA\\FLAG1.TXT";
constexpr std::uint32_t sweep_error = 5;  // access denied: the commonest refusal
constexpr long call_limit = 20000;        // far above any run's own calls

struct scenario {
    const char* name;
    std::string control;  // the control file, or empty for start-up alone
    std::string replies;  // standard input, redirected from a file
    bool marker_before = false;
    bool start_up_only = false;
    std::vector<std::string> commands;  // the commands the run may give the interpreter
    int sets = 0;                       // the sets the control file asks for
    bool monitor = false;               // whether it asks for monitor mode
    bool journal = false;               // with SETCONTROL_JOURNAL
    bool strict = false;                // with SETCONTROL_STRICT=1
    bool limits = false;                // with a step and a run limit that no step reaches
};

void PrintTo(const scenario& s, std::ostream* out) { *out << s.name; }

// The one reply of the monitor run that runs a command.
const std::string reply_command = "dir";

// The commands of sets 1 and 2, and the one reply that runs a command.
std::vector<std::string> two_set_commands() {
    std::vector<std::string> c;
    for (const char* k : {"1", "2"}) {
        c.push_back(std::string("copy c:\\KVRA\\FSM") + k + ".TXT  c:\\KVRA\\FSM.TXT");
        c.push_back(std::string("copy c:\\KVRA\\D") + k + ".TXT  c:\\KVRA\\disc-line.dat");
        c.push_back(std::string("copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut") + k + ".txt");
    }
    c.push_back(reply_command);
    return c;
}

// Empty replies for the pauses a failed calculation adds.
const std::string spare_replies = "\r\n\r\n\r\n\r\n\r\n\r\n";

const scenario scenarios[] = {
    {"quiet two-set run", "2 0\r\n", spare_replies, false, false, two_set_commands(), 2, false},
    {"monitor two-set run", "2 1\r\n", "\r\n" + reply_command + "\r\n\r\n" + spare_replies, false, false, two_set_commands(), 2, true},
    {"marker left from before", "2 0\r\n", spare_replies, true, false, two_set_commands(), 2, false},
    {"start-up alone", "", "", false, true, {}, 0, false},
    {"monitor two-set run with the journal", "2 1\r\n", "\r\n" + reply_command + "\r\n\r\n" + spare_replies, false, false,
     two_set_commands(), 2, true, true},
    {"quiet two-set run, strict, with the journal", "2 0\r\n", spare_replies, false, false, two_set_commands(), 2, false,
     true, true},
    {"monitor two-set run with limits and the journal", "2 1\r\n", "\r\n" + reply_command + "\r\n\r\n" + spare_replies,
     false, false, two_set_commands(), 2, true, true, false, true},
};

const std::string journal_file = "C:\\KVRA\\logs\\run.jsonl";

// The machine of a scenario: an interpreter that carries out copies, the two programs, the set
// files, the control file and the replies.
void lay_out(const scenario& s) {
    testing::reset_everything();
    testing::install_fake_tool_chain(2);
    if (!s.control.empty()) fake::add_file("C:\\KVRA\\CONTROL.TXT", s.control);
    if (s.marker_before) fake::add_file(marker, " OK\r\n");
    if (s.journal) {
        fake::add_folder("C:\\KVRA\\logs");
        fake::os().environment->push_back("SETCONTROL_JOURNAL=" + journal_file);
    }
    if (s.strict) fake::os().environment->push_back("SETCONTROL_STRICT=1");
    if (s.limits) {
        fake::os().environment->push_back("SETCONTROL_STEP_LIMIT=3600");
        fake::os().environment->push_back("SETCONTROL_RUN_LIMIT=36000");
    }
    fake::os().streams[0].input = s.replies;
    fake::os().call_limit = call_limit;
}

struct outcome {
    bool ended = false;        // the process ended through exit_process
    std::uint32_t status = 0;
    std::string escaped;       // what came out of the run instead, if anything
};

// The run as the entry makes it, through the entry's own start-up order; start-up alone ends as
// soon as start-up is done, with status 0.
outcome run(const scenario& s) {
    outcome o;
    try {
        std::optional<std::uint32_t> status = testing::exit_status_of([&] {
            if (s.start_up_only) main::start_process([] { return 0; });
            main::run_process();
        });
        o.ended = status.has_value();
        o.status = status.value_or(0);
    } catch (const fake::runaway&) {
        o.escaped = "more than " + std::to_string(call_limit) + " OS calls";
    } catch (const std::bad_alloc&) {
        o.escaped = "std::bad_alloc";
    }
    return o;
}

// Standard error split into whole reports of the kind the status allows; false when anything is
// left over or a report is not one the program has.
bool only_whole_reports(const std::string& err, std::uint32_t status, std::string& why) {
    static const std::regex run_time(
        "\r\nrun-time error F(\\d{4})(?:: (?:OPEN|READ|WRITE|CLOSE)\\([^)\r\n]*\\)\r\n- |\r\n- )([^\r\n]*)\r\n");
    static const std::map<std::string, std::string> start_up = {
        {"R6009", "not enough space for environment"},
        {"R6024", "not enough space for _onexit/atexit table"},
        {"R6027", "not enough space for lowio initialization"},
    };
    static const std::regex start_up_report("\r\nruntime error (R\\d{4})\r\n- ([^\r\n]*)\r\n");
    std::smatch m;
    std::string rest = err;
    int reports = 0;
    while (!rest.empty()) {
        if (status == 1 && std::regex_search(rest, m, run_time, std::regex_constants::match_continuous)) {
            auto expected = testing::expected_messages.find(std::stoi(m[1].str()));
            if (expected == testing::expected_messages.end() || expected->second != m[2].str()) {
                why = "an unknown report: " + m[0].str();
                return false;
            }
        } else if (status == 255 && std::regex_search(rest, m, start_up_report, std::regex_constants::match_continuous)) {
            auto expected = start_up.find(m[1].str());
            if (expected == start_up.end() || expected->second != m[2].str()) {
                why = "an unknown start-up report: " + m[0].str();
                return false;
            }
        } else {
            why = "bytes that are no whole report: " + rest;
            return false;
        }
        rest = m.suffix().str();
        ++reports;
    }
    if (status == 255 && reports > 1) {
        why = "more than one start-up report";
        return false;
    }
    return true;
}

// The console bytes a run of the scenario writes when the calculations marked in `abnormal` are
// reported as not run: each record begins with the line end the one before left pending, and so
// do the pause and stop lines; the exit ends a line still pending once more.
std::string console_of(const scenario& s, const std::vector<bool>& abnormal) {
    if (s.start_up_only) return {};
    std::string out;
    bool pending = false;
    auto line = [&](const std::string& text) { out += (pending ? testing::crlf : std::string()) + text; };
    auto record = [&](const std::string& text) {
        line(text);
        pending = true;
    };
    for (int k = 1; k <= s.sets; ++k) {
        if (s.monitor) record(testing::start_record(k));
        if (abnormal[static_cast<std::size_t>(k - 1)]) {
            record(testing::abnormal);
            line(testing::prompt);
        }
        if (s.monitor) {
            record(testing::end_record(k));
            line(testing::prompt);
        }
    }
    if (s.monitor) {
        record(testing::run_end);
        line(testing::prompt);
    }
    // A marker left from before fails its open: the run ends there, with no stop line.
    if (!s.marker_before) line(testing::stop_line);
    return pending ? out + testing::crlf : out;
}

std::string calculation_line(int k) { return k == 1 ? nuvor : nuvor + " -s"; }

// What the run without a fault shows. A faulted run that still ends with status 0 took the fault
// as no failure of the run, so it must show the same, apart from what the sequence lets a failure
// show without ending the run.
struct unfaulted_run {
    outcome end;
    std::string console;
    std::vector<std::string> children;
    bool marker = false;
    std::string marker_bytes;
};

std::vector<std::string> children_started() {
    std::vector<std::string> lines;
    for (const fake::spawned& child : fake::os().started) lines.push_back(child.command_line);
    return lines;
}

// Everything the run wrote to standard output, whether the write worked or not (a failed write of
// a pause or stop line is not looked at).
std::string console_written() {
    std::string bytes;
    for (const fake::call& c : fake::os().calls)
        if (c.op == "write_file" && c.h == fake::std_handle(1)) bytes += c.text;
    return bytes;
}

// Whether start-up could not get standard output: its descriptor then has no handle, and nothing
// is written for the console.
bool standard_output_lost() {
    for (const fake::fault_hit& f : fake::os().failures)
        if ((f.op == "get_std_handle" && f.text == "1") || (f.op == "get_file_type" && f.h == fake::std_handle(1)))
            return true;
    return false;
}

unfaulted_run run_without_fault(const scenario& s) {
    lay_out(s);
    unfaulted_run r;
    r.end = run(s);
    r.console = console_written();
    r.children = children_started();
    r.marker = fake::has_file(marker);
    r.marker_bytes = fake::file_bytes(marker);
    return r;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += "[" + l + "]";
    return all;
}

bool is_interpreter_run(const std::string& line) { return line.rfind(shell + " /c ", 0) == 0; }
bool is_reply_run(const std::string& line) {
    return line == shell + " /c " + reply_command || line == "cmd.exe /c " + reply_command;
}

// How many of the `expected` children a faulted run did not start, or -1 when its children are
// not those, in order and none twice. An interpreter run whose start failed for want of memory
// or of an interpreter is not run: its failure is not looked at. One whose interpreter is missing
// or refused runs through the fallback interpreter instead. A calculation or the final program
// may fail to start; what the calculation's failure shows is checked on the console.
int children_missing(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    std::size_t at = 0;
    int missing = 0;
    auto take = [&](const std::string& line) {
        if (at < got.size() && got[at] == line) {
            ++at;
            return true;
        }
        return false;
    };
    for (const std::string& line : expected) {
        bool started = take(line) || (is_interpreter_run(line) && take("cmd.exe /c " + line.substr(shell.size() + 4)));
        if (!started) ++missing;
    }
    return at == got.size() ? missing : -1;
}

// For each calculation of the scenario's sets, whether the run may report it as not run (first)
// and whether it may pass for run (second). One that started and whose end was learned has run;
// one whose end could not be learned has not; one that never started has not, unless working
// memory ran out before its start, when the sequence takes it for run (status 0).
std::vector<std::pair<bool, bool>> calculation_outcomes(const scenario& s, bool allocation_fault) {
    const std::vector<std::string> started = children_started();
    std::set<platform::handle> unknown_ends;
    for (const fake::fault_hit& f : fake::os().failures)
        if (f.op == "wait_for_process" || f.op == "get_exit_code") unknown_ends.insert(f.h);
    std::vector<std::pair<bool, bool>> outcomes;
    for (int k = 1; k <= s.sets; ++k) {
        const std::string line = calculation_line(k);
        bool run = std::find(started.begin(), started.end(), line) != started.end();
        bool end_unknown = false;
        bool created = false;
        for (const fake::call& c : fake::os().calls) {
            if (c.op == "create_process") created = c.text == line;
            if (created && (c.op == "wait_for_process" || c.op == "get_exit_code") && unknown_ends.count(c.h)) end_unknown = true;
        }
        if (run)
            outcomes.push_back({end_unknown, !end_unknown});
        else
            outcomes.push_back({true, allocation_fault});
    }
    return outcomes;
}

// The checks of a faulted run that ended with status 0; empty when it shows all the run without
// a fault shows.
// The fault a run met: a lack of memory or a failed OS call, and whether it stayed (every later
// call of the same kind failing too).
struct fault_met {
    bool allocation = false;
    bool persistent = false;
};

std::string check_success(const scenario& s, const unfaulted_run& unfaulted, const fault_met& fault) {
    if (unfaulted.end.status != 0) return "status 0, where the run without a fault ends with " + std::to_string(unfaulted.end.status);
    if (fake::has_file(marker) != unfaulted.marker || fake::file_bytes(marker) != unfaulted.marker_bytes)
        return "status 0 without the whole marker: \"" + fake::file_bytes(marker) + "\"";

    std::vector<std::string> expected_children, expected_replies, children, replies;
    for (const std::string& c : unfaulted.children) (is_reply_run(c) ? expected_replies : expected_children).push_back(c);
    for (const std::string& c : children_started()) (is_reply_run(c) ? replies : children).push_back(c);
    // Which pause takes the reply depends on how many pauses came before it.
    int missing = children_missing(expected_children, children);
    int replies_missing = children_missing(expected_replies, replies);
    if (missing < 0 || replies_missing < 0) return "status 0 with other children: " + joined(children_started());
    // A fault met once keeps one start at the most from running.
    if (!fault.persistent && missing + replies_missing > 1)
        return "status 0 with " + std::to_string(missing + replies_missing) + " children missing: " + joined(children_started());

    // Every choice the calculations allow, against the console bytes the run wrote.
    const std::vector<std::pair<bool, bool>> outcomes = calculation_outcomes(s, fault.allocation);
    const std::string written = console_written();
    if (standard_output_lost()) return written.empty() ? std::string() : "console bytes without standard output: \"" + written + "\"";
    for (unsigned choice = 0; choice < (1u << outcomes.size()); ++choice) {
        std::vector<bool> abnormal;
        bool allowed = true;
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            bool reported = ((choice >> k) & 1u) != 0;
            abnormal.push_back(reported);
            allowed = allowed && (reported ? outcomes[k].first : outcomes[k].second);
        }
        if (allowed && written == console_of(s, abnormal)) return {};
    }
    return "status 0 with other console bytes: \"" + written + "\"";
}

bool some_failed_write_went_to(const std::function<bool(const fake::fault_hit&)>& which) {
    for (const fake::fault_hit& f : fake::os().failures)
        if (f.op == "write_file" && which(f)) return true;
    return false;
}

// A fault that only the journal meets: its own calls, and writes to its file.
bool fault_of_the_journal_alone() {
    for (const fake::fault_hit& f : fake::os().failures) {
        bool journal_call = f.op == "open_append_file" || f.op == "get_module_path" || f.op == "ansi_to_utf8" ||
                            f.op == "get_file_stamp";
        bool journal_write = f.op == "write_file" && fake::name_of_handle(f.h) == fake::normalise(journal_file);
        if (!journal_call && !journal_write) return false;
    }
    return !fake::os().failures.empty();
}

// The journal holds whole lines only (a failed write leaves nothing of its line), and a fault
// that only the journal met leaves the run exactly as the run without a fault.
std::string check_journal(const scenario& s, const outcome& o, const unfaulted_run& unfaulted) {
    static const std::regex whole_line(R"(\{"time":"[0-9T:.Z-]{24}","event":"[a-z-]+"[^\n]*\}\n)");
    std::string rest = fake::file_bytes(journal_file);
    std::smatch m;
    while (!rest.empty()) {
        if (!std::regex_search(rest, m, whole_line, std::regex_constants::match_continuous))
            return "the journal holds more than whole lines: " + rest;
        rest = m.suffix().str();
    }
    if (s.strict || !fault_of_the_journal_alone()) return {};
    if (o.status != unfaulted.end.status || console_written() != unfaulted.console ||
        children_started() != unfaulted.children || fake::file_bytes(marker) != unfaulted.marker_bytes)
        return "a fault of the journal alone changed the run";
    return {};
}

// A strict stop: its one line on standard error, maybe followed by reports of a failed shutdown.
bool one_strict_stop_line(const std::string& err, std::string& why) {
    static const std::regex strict_line("\r\nstrict stop in (set [12]|the final run): [^\r\n]+\r\n");
    std::smatch m;
    if (!std::regex_search(err, m, strict_line, std::regex_constants::match_continuous)) {
        why = "status 3 without its line: " + err;
        return false;
    }
    return only_whole_reports(m.suffix().str(), 1, why);
}

// The line that says, once, that the journal asked for is lost; taken off the front of `err`.
// What follows it is judged as the rest of standard error.
std::string without_journal_line(const std::string& err) {
    static const std::regex journal_line(
        "\r\nthe journal C:\\\\KVRA\\\\logs\\\\run\\.jsonl (cannot be opened \\(error [0-9]+\\): (the run goes on "
        "without it|strict mode does not run without it; nothing was run)|(could not be written \\(error [0-9]+\\)|could "
        "not be written whole|lost a line it could not make): it ends here)\r\n");
    std::smatch m;
    // The journal may fail before the run's first report, or after it, on the way out.
    if (std::regex_search(err, m, journal_line)) return m.prefix().str() + m.suffix().str();
    return err;
}

// A refused limited run: its one line, and nothing of the run after it but the reports of a
// failed shutdown.
bool one_refusal_line(const std::string& err, std::string& why) {
    static const std::regex refusal(
        "(SETCONTROL_STEP_LIMIT is set, but the job that ends a stopped run's processes cannot be made \\(error "
        "[0-9]+\\); nothing was run\r\n|\r\nrefused in (set [12]|the final run): [^\r\n]+: a time limit cannot be "
        "kept without it, and the run ends here\r\n)");
    std::smatch m;
    if (!std::regex_search(err, m, refusal, std::regex_constants::match_continuous)) {
        why = "status 4 without its line: " + err;
        return false;
    }
    return only_whole_reports(m.suffix().str(), 1, why);
}

// The checks of one faulted run; empty when it ended cleanly.
std::string check(const scenario& s, const outcome& o, const unfaulted_run& unfaulted, const fault_met& fault) {
    if (!o.ended) return "the run did not end through the process's ways out: " + o.escaped;
    std::set<std::uint32_t> allowed = {0u, 1u, 255u, 0xFFFFFFFFu};
    if (s.strict) allowed.insert(3u);
    // Refused: a limit's job, a place in it or a pause's watch, or a strict run's journal.
    if (s.limits || (s.strict && s.journal)) allowed.insert(4u);
    if (!allowed.count(o.status)) return "exit status " + std::to_string(o.status);
    if (s.journal)
        if (std::string problem = check_journal(s, o, unfaulted); !problem.empty()) return problem;
    if (o.status == 0)
        if (std::string problem = check_success(s, unfaulted, fault); !problem.empty()) return problem;

    const std::string err = without_journal_line(fake::os().streams[2].output);
    bool report_write_failed =
        some_failed_write_went_to([](const fake::fault_hit& f) { return f.h == fake::std_handle(2); });
    std::string why;
    if (o.status == 0 && !err.empty()) return "status 0 with standard error: " + err;
    if ((o.status == 1 || o.status == 255) && !report_write_failed && !only_whole_reports(err, o.status, why))
        return why;
    if (o.status == 3 && !report_write_failed && !one_strict_stop_line(err, why)) return why;
    if (o.status == 3 && fake::has_file(marker)) return "a strict stop with a marker";
    if (o.status == 4 && s.limits && !report_write_failed && !one_refusal_line(err, why)) return why;
    if (o.status == 4 && fake::has_file(marker)) return "a refused run with a marker";
    if (o.status == 4 && !s.limits && !fake::os().started.empty()) return "a strict run without its journal ran children";

    bool marker_write_failed = some_failed_write_went_to(
        [](const fake::fault_hit& f) { return fake::name_of_handle(f.h) == fake::normalise(marker); });
    if (fake::has_file(marker) && !marker_write_failed && fake::file_bytes(marker) != " OK\r\n")
        return "the marker holds \"" + fake::file_bytes(marker) + "\"";

    std::set<std::string> lines = {nuvor, nuvor + " -s", final_program};
    for (const std::string& c : s.commands) {
        lines.insert(shell + " /c " + c);
        lines.insert("cmd.exe /c " + c);  // the fallback interpreter, found on PATH
    }
    for (const fake::spawned& child : fake::os().started)
        if (!lines.count(child.command_line)) return "a child started with \"" + child.command_line + "\"";
    return {};
}

enum class fault_kind { os_call, allocation };

struct sweep_figures {
    int points = 0;
    int clean = 0;
};

// Fails the n-th OS call or allocation, for n from 1 until a run no longer meets the fault.
void sweep(const scenario& s, const unfaulted_run& unfaulted, fault_kind kind, bool persistent, sweep_figures& figures) {
    for (long n = 1;; ++n) {
        lay_out(s);
        if (kind == fault_kind::os_call) {
            fake::os().sweep = {n, persistent, sweep_error};
        } else {
            fake::allocation_faults_state().fail_at = n;
            fake::allocation_faults_state().persistent = persistent;
        }
        outcome o = run(s);
        bool met = kind == fault_kind::os_call ? fake::os().hit.met : fake::allocation_faults_state().met;
        fake::allocation_faults_state() = {};  // the checks below allocate freely
        if (!met) {
            // The first run past the last fault point: the run as it goes without failures.
            EXPECT_TRUE(o.ended && o.status == (s.marker_before ? 1u : 0u))
                << s.name << ": the run without a fault ended with " << o.status << o.escaped;
            return;
        }
        ++figures.points;
        std::string problem =
            check(s, o, unfaulted, {kind == fault_kind::allocation || fake::os().hit.op == "allocate", persistent});
        if (problem.empty()) {
            ++figures.clean;
        } else {
            ADD_FAILURE() << s.name << ", " << (kind == fault_kind::os_call ? "OS call " : "allocation ") << n
                          << (persistent ? " and later ones" : " alone") << " failing ("
                          << fake::os().hit.op << "): " << problem;
        }
        if (n > call_limit) {
            ADD_FAILURE() << s.name << ": the sweep does not end";
            return;
        }
    }
}

class fault_sweep : public ::testing::TestWithParam<scenario> {
protected:
    void TearDown() override { testing::reset_everything(); }
};

TEST_P(fault_sweep, EveryFaultedRunEndsCleanly) {
    const scenario& s = GetParam();
    const unfaulted_run unfaulted = run_without_fault(s);
    // The console of the run without a fault is the one the checks build on.
    EXPECT_EQ(unfaulted.console, console_of(s, std::vector<bool>(static_cast<std::size_t>(s.sets), false)));
    sweep_figures figures;
    for (fault_kind kind : {fault_kind::os_call, fault_kind::allocation})
        for (bool persistent : {false, true}) sweep(s, unfaulted, kind, persistent, figures);
    std::printf("fault sweep %s: %d fault points, %d ended cleanly\n", s.name, figures.points, figures.clean);
    EXPECT_GT(figures.points, 0);
    EXPECT_EQ(figures.clean, figures.points);
}

std::string test_name(const ::testing::TestParamInfo<scenario>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, fault_sweep, ::testing::ValuesIn(scenarios), test_name);

}  // namespace
}  // namespace sc
