// The acceptance kit's cases: each one run of setcontrol.exe in C:\KVRA, with every byte it must
// give. This table is the only copy of these expectations: setcontrol-accept.exe runs it on an
// operator's machine, and the end-to-end tests under Wine run the kit (tests/e2e/accept_e2e_test).
// Plain C++ only: the kit (Windows) and the native tests both compile it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal_lines.h"
#include "shared/console_texts.h"
#include "shared/reports.h"
#include "shared/stand_in_texts.h"

namespace sc::kit {

using namespace sc::testing;

// Where the kit puts the recording interpreter it names in COMSPEC.
inline const std::string shell = "C:\\KVRA\\SHELL.EXE";
inline const std::string calculation = "C:\\KVRA\\NUVOR.EXE";
inline const std::string final_program = "C:\\KVRA\\ravolinex.exe";

enum class input {
    bytes,    // a file holding `replies`
    nul,      // the NUL device
    none,     // no standard input handle at all
    console,  // the kit's console (CONIN$), with each line of `replies` typed as key events
};

// What the kit does to C:\KVRA after laying out the tool chain and before the run.
enum class arrangement {
    none,
    remove_control,        // no CONTROL.TXT
    remove_folder,         // no C:\KVRA at all
    earlier_marker,        // FLAG1.TXT left by an earlier run, holding "earlier"
    hold_set_input,        // FSM1.TXT held open by the kit, sharing nothing
    remove_d2,             // no D2.TXT: set 2's second input is missing
};

struct env_setting {
    std::string name;
    std::optional<std::string> value;  // nullopt: removed
};

struct file_bytes {
    std::string name;                  // inside C:\KVRA
    std::optional<std::string> bytes;  // nullopt: the file must not exist
};

struct acceptance_case {
    std::string name;
    std::string shows;  // one line for --list
    // The run.
    std::string control;
    input input_kind = input::bytes;
    std::string replies;
    std::vector<env_setting> env;  // after COMSPEC is set to the recording interpreter
    bool calculation_present = true;
    // NUVOR.EXE is the stand-in of the other width (32-bit beside a 64-bit kit, and the reverse),
    // from the release folder's other program folder (x86\ beside x64\).
    bool calculation_other_width = false;
    arrangement arrange = arrangement::none;
    std::string current_directory = "C:\\";
    std::optional<std::string> command_line;  // default: the program's path
    // Empty: the controller under test; otherwise a program of the release beside the kit (the
    // pre-flight check), run in place of it.
    std::string program_file;
    // What it must give.
    std::string out, err;
    std::uint32_t status = 0;
    std::vector<std::string> children;  // every child's command line, in the order they started
    std::vector<file_bytes> files;      // files of C:\KVRA with their exact bytes, or absent
    bool folder_left = true;            // C:\KVRA still exists after the run
    // The kit ends the controller (TerminateProcess with ended_by_kit, as Task Manager would) once
    // the calculation stand-in's late child runs (NUVOR_HANG=1, shared/late_child.h).
    bool end_controller_in_calculation = false;
    // After the controller ends, the kit lets whatever it left running go on this long before it
    // ends the case's processes: past the time the late child writes C:\KVRA\LATE.TXT.
    unsigned outlive_seconds = 0;
    // Every case also runs with SETCONTROL_JOURNAL set and must give all of the above the same;
    // its journal must then be whole lines ending with the run's status, and, where given here,
    // these lines exactly (as journal_lines.h masks them).
    std::vector<std::string> journal;
};

// The exit code the kit ends a controller with (end_controller_in_calculation).
inline constexpr std::uint32_t ended_by_kit = 9;

// ---- What every child is given ----------------------------------------------------------------
//
// Every program the controller starts (interpreter, calculation, final program) receives the
// controller's three standard descriptors in the hand-over block: a count of 3, three flag bytes,
// then the three handles at the child's own width (4 bytes for a 32-bit program, 8 for a 64-bit
// one), little-endian. Standard output and error are files (open, text mode: 0x81); standard
// input is a file (0x81), or NUL, a console or no handle at all, each counted as a character
// device (0xC1, and -1 for the missing handle).

inline std::uint8_t stdin_flags(input kind) { return kind == input::bytes ? 0x81 : 0xC1; }

// The child's GetFileType of its standard input, output and error ("none" for no handle).
inline std::string std_types(input kind) {
    return std::string(kind == input::bytes ? "1" : kind == input::none ? "none" : "2") + " 1 1";
}

// What a child finds behind each descriptor handed over to it, when the handles are its own:
// " <type>" per descriptor, the type its flags give (a device 2, a pipe 3, else a disk file 1),
// or " none" for no handle.
inline std::string own_types(const std::uint8_t (&flags)[3], const std::int64_t (&handles)[3]) {
    std::string words;
    for (int fd = 0; fd < 3; ++fd)
        words += handles[fd] == -1 || handles[fd] == 0 ? " none"
                 : flags[fd] & 0x40                    ? " 2"
                 : flags[fd] & 0x08                    ? " 3"
                                                       : " 1";
    return words;
}

inline std::string handover_block(const std::uint8_t (&flags)[3], const std::int64_t (&handles)[3], int width) {
    std::string block = {3, 0, 0, 0};
    for (std::uint8_t f : flags) block.push_back(static_cast<char>(f));
    for (std::int64_t h : handles)
        for (int i = 0; i < width; ++i) block.push_back(static_cast<char>(static_cast<std::uint64_t>(h) >> (8 * i)));
    return block;
}

// ---- Building blocks -------------------------------------------------------------------------

// ---- The journal's lines ----
// A text as JSON writes it: backslashes and quotes escaped.
inline std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '\\' || c == '"' ? std::string{'\\', c} : std::string{c};
    return out + "\"";
}
inline std::string journal_start(bool strict) {
    return journal_line("start", std::string(",\"version\":\"V\",\"pid\":0,\"path\":\"P\",\"strict\":") +
                                     (strict ? "true" : "false"));
}
inline std::string journal_control(int sets, int flag) {
    return journal_line("control", ",\"set_count\":" + std::to_string(sets) + ",\"monitor_flag\":" + std::to_string(flag));
}
// A step's begin line, written as it starts, and the line of what it came to once it ended.
inline std::string journal_begin_command(int k, const std::string& role, const std::string& command) {
    return journal_line("begin", ",\"set\":" + std::to_string(k) + ",\"step\":\"" + role + "\",\"command\":" +
                                     json_text(command));
}
inline std::string journal_begin_program(const std::string& set, const std::string& step, const std::string& path,
                                         const std::string& arguments) {
    return journal_line("begin", ",\"set\":" + set + ",\"step\":\"" + step + "\",\"path\":" + json_text(path) +
                                     ",\"arguments\":\"" + arguments + "\"");
}
inline std::string calculation_arguments(int k) { return k == 1 ? "" : "-s"; }
inline std::vector<std::string> journal_copy(int k, const std::string& role, const std::string& command, int code) {
    return {journal_begin_command(k, role, command),
            journal_line("command", ",\"set\":" + std::to_string(k) + ",\"role\":\"" + role + "\",\"command\":" +
                                        json_text(command) + ",\"interpreter\":" + json_text(shell) +
                                        ",\"started\":true,\"exit_code\":" + std::to_string(code) + ",\"ms\":0")};
}
inline std::string journal_begin_calculation(int k) {
    return journal_begin_program(std::to_string(k), "calculation", calculation, calculation_arguments(k));
}
inline std::vector<std::string> journal_calculation(int k, std::uint32_t code, const std::string& output) {
    return {journal_begin_calculation(k),
            journal_line("program", ",\"set\":" + std::to_string(k) + ",\"path\":" + json_text(calculation) +
                                        ",\"arguments\":\"" + calculation_arguments(k) + "\",\"started\":true,\"exit_code\":" +
                                        std::to_string(code) + ",\"status\":" +
                                        std::to_string(static_cast<std::int16_t>(code & 0xFFFFu)) +
                                        ",\"ms\":0,\"output\":\"" + output + "\"")};
}
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline std::string stage_input_command(int k) {
    return "copy c:\\KVRA\\FSM" + std::to_string(k) + ".TXT  c:\\KVRA\\FSM.TXT";
}
inline std::string stage_line_command(int k) {
    return "copy c:\\KVRA\\D" + std::to_string(k) + ".TXT  c:\\KVRA\\disc-line.dat";
}
// A set's staging copies, each with its exit code.
inline std::vector<std::string> journal_staging(int k, int input_code = 0, int line_code = 0) {
    return journal_copy(k, "stage-input", stage_input_command(k), input_code) +
           journal_copy(k, "stage-line", stage_line_command(k), line_code);
}
inline std::vector<std::string> journal_of_set(int k, std::uint32_t code = 0) {
    return journal_staging(k) + journal_calculation(k, code, "written") +
           journal_copy(k, "save", "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt", 0);
}
inline const std::vector<std::string> journal_final = {
    journal_begin_program("\"final\"", "final", final_program, ""),
    journal_line("program", ",\"set\":\"final\",\"path\":" + json_text(final_program) +
                                ",\"arguments\":\"\",\"started\":true,\"exit_code\":0,\"status\":0,\"ms\":0")};
inline const std::string journal_marker = journal_line("marker", ",\"written\":true");
inline const std::string journal_stop = journal_line("end", ",\"status\":0,\"how\":\"stop\"");
inline std::vector<std::string> journal_strict_end(int set, const std::string& step) {
    return {journal_line("marker", ",\"written\":false,\"reason\":\"strict stop\""),
            journal_line("end", ",\"status\":3,\"how\":\"strict stop\",\"set\":" + std::to_string(set) +
                                    ",\"step\":\"" + step + "\"")};
}
inline const std::string strict_on_name = "SETCONTROL_STRICT";

inline std::string copy_command(const std::string& from, const std::string& to) {
    return shell + " /c copy c:\\KVRA\\" + from + "  c:\\KVRA\\" + to;
}
inline std::string calculation_line(int k) { return k == 1 ? calculation : calculation + " -s"; }

// Children of a run of `sets` sets (staging and saving for sets 1 to 10 only), then the final
// program. A set count of 0 or less runs the calculation once (0) or not at all.
inline std::vector<std::string> children_of_sets(int sets, bool calculation_starts = true) {
    std::vector<std::string> all;
    if (sets == 0 && calculation_starts) all.push_back(calculation);
    for (int k = 1; k <= sets; ++k) {
        std::string n = std::to_string(k);
        if (k <= 10) {
            all.push_back(copy_command("FSM" + n + ".TXT", "FSM.TXT"));
            all.push_back(copy_command("D" + n + ".TXT", "disc-line.dat"));
        }
        if (calculation_starts) all.push_back(calculation_line(k));
        if (k <= 10) all.push_back(shell + " /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + n + ".txt");
    }
    all.push_back(final_program);
    return all;
}

// The saved outputs of sets 1 to `saved_sets`, none of the others, the last staged inputs, and
// the marker's exact bytes (nullopt: no marker).
inline std::vector<file_bytes> files_after(int saved_sets, std::optional<std::string> marker) {
    std::vector<file_bytes> files;
    for (int k = 1; k <= 10; ++k)
        files.push_back({"DaridOut" + std::to_string(k) + ".txt",
                         k <= saved_sets ? std::optional<std::string>(saved(k)) : std::nullopt});
    if (saved_sets > 0) {
        int last = std::min(saved_sets, 10);
        files.push_back({"FSM.TXT", fsm(last)});
        files.push_back({"disc-line.dat", disc(last)});
    }
    files.push_back({"FLAG1.TXT", std::move(marker)});
    return files;
}
inline const std::string marker_ok = " OK\r\n";

// What the calculation stand-in prints in set k (sets past 10 work on set 10's inputs).
inline std::string calculation_out(int k) { return nuvor_out(std::min(k, 10), k == 1); }

// The interpreter's lines for set k's staging copies and its saving copy (sets 1 to 10 only).
inline std::string staging_lines(int k) {
    std::string n = std::to_string(k);
    return k > 10 ? "" : shell_line(" /c copy c:\\KVRA\\FSM" + n + ".TXT  c:\\KVRA\\FSM.TXT") +
                             shell_line(" /c copy c:\\KVRA\\D" + n + ".TXT  c:\\KVRA\\disc-line.dat");
}
inline std::string saving_line(int k) {
    return k > 10 ? "" : shell_line(" /c copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt");
}

// A set's copies come before its first record and its saving copy after its end record, before
// the line end the next record writes.
inline std::string quiet_out(int sets) {
    std::string out = sets == 0 ? nuvor_no_input : "";
    for (int k = 1; k <= sets; ++k) out += staging_lines(k) + calculation_out(k) + saving_line(k);
    return out + ravolinex_out(std::max(0, std::min(sets, 10))) + stop_line;
}
inline std::string monitor_out(int sets) {
    std::string out;
    for (int k = 1; k <= sets; ++k)
        out += staging_lines(k) + (k > 1 ? crlf : "") + start_record(k) + calculation_out(k) + crlf + end_record(k) +
               saving_line(k) + crlf + prompt;
    if (sets == 0) out += nuvor_no_input;
    // After a pause the console line is still marked pending, so the end-of-run record starts a new line.
    return out + ravolinex_out(std::min(sets, 10)) + (sets > 0 ? crlf : "") + run_end + crlf + prompt + crlf +
           stop_line + crlf;
}
inline std::string blank_replies(int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += "\r\n";
    return r;
}

// A run of `sets` sets with every staged input in place: in monitor mode an empty reply at each
// pause.
inline acceptance_case sets_case(int sets, bool monitor) {
    acceptance_case c;
    std::string n = std::to_string(sets);
    c.name = (monitor ? "monitor_" : "quiet_") + n + "_sets";
    std::string of_sets = n + (sets == 1 ? " set" : " sets");
    c.shows = monitor ? "a monitor run of " + of_sets + ": progress records and a pause after each"
                      : "a quiet run of " + of_sets + ": the children in order, saved outputs, marker";
    c.control = n + (monitor ? " 1\r\n" : " 0\r\n");
    if (monitor) c.replies = blank_replies(sets + 1);
    c.out = monitor ? monitor_out(sets) : quiet_out(sets);
    c.children = children_of_sets(sets);
    c.files = files_after(std::min(sets, 10), marker_ok);
    return c;
}
inline acceptance_case quiet_sets(int sets) { return sets_case(sets, false); }
inline acceptance_case monitor_sets(int sets) { return sets_case(sets, true); }

// A run with no sets in monitor mode: its one pause is the end-of-run pause.
inline const std::string before_pause = ravolinex_out(0) + run_end + crlf + prompt;
inline const std::string stopped = crlf + stop_line + crlf;
inline const std::string copy_reply = "copy c:\\KVRA\\CONTROL.TXT c:\\KVRA\\SEEN.TXT";
enum class reply_outcome {
    goes_on,    // the run goes on, nothing is run
    runs_copy,  // copy_reply is run through COMSPEC, then the run goes on
    too_long,   // refused with its line, not run
};
inline acceptance_case pause_case(std::string name, std::string shows, input kind = input::bytes,
                                  std::string replies = "", reply_outcome outcome = reply_outcome::goes_on) {
    acceptance_case c;
    c.name = std::move(name);
    c.shows = std::move(shows);
    c.control = "-1 1\r\n";
    c.current_directory = "C:\\KVRA";
    c.input_kind = kind;
    c.replies = std::move(replies);
    c.out = before_pause + (outcome == reply_outcome::too_long ? reply_too_long : "") +
            (outcome == reply_outcome::runs_copy ? shell_line(" /c " + copy_reply) : "") + stopped;
    c.children = {final_program};
    c.files = {{"FLAG1.TXT", marker_ok}, {"SEEN.TXT", std::nullopt}};
    if (outcome == reply_outcome::runs_copy) {
        c.children.push_back(shell + " /c " + copy_reply);
        c.files[1].bytes = "-1 1\r\n";
    }
    return c;
}
inline const std::string control_report_name = "C:\\KVRA\\CONTROL.TXT";

// ---- The cases -------------------------------------------------------------------------------

inline std::vector<acceptance_case> cases() {
    std::vector<acceptance_case> all;
    // Runs of 0, 1, 3 and 11 sets in both modes, and 12 in quiet mode.
    for (int sets : {0, 1, 3, 11, 12}) all.push_back(quiet_sets(sets));
    for (int sets : {0, 1, 3, 11}) all.push_back(monitor_sets(sets));

    {
        acceptance_case c = quiet_sets(0);
        c.name = "quiet_0_sets_calculation_missing";
        c.shows = "a set count of 0 with no NUVOR.EXE: no ABNORMAL END on that path";
        c.calculation_present = false;
        c.out = ravolinex_out(0) + stop_line;
        c.children = children_of_sets(0, false);
        all.push_back(c);
    }

    // Control files.
    for (const char* flag : {"2", "-1"}) {
        acceptance_case c = quiet_sets(2);
        c.name = std::string("control_monitor_flag_") + (flag[0] == '-' ? "minus_1" : flag);
        c.shows = std::string("a monitor flag of ") + flag + " is a quiet run";
        c.control = std::string("2 ") + flag + "\r\n";
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(2);
        c.name = "control_comma_and_no_line_end";
        c.shows = "the two numbers separated by a comma, with no line end after them";
        c.control = "2,0";
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(-3);
        c.name = "control_negative_set_count";
        c.shows = "a negative set count runs no set, only the final program";
        c.children = {final_program};
        c.out = ravolinex_out(0) + stop_line;
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(-1);
        c.name = "control_arguments_change_nothing";
        c.shows = "arguments on the controller's command line are not read";
        c.command_line = "setcontrol.exe 5 1 /monitor";
        c.children = {final_program};
        c.out = ravolinex_out(0) + stop_line;
        all.push_back(c);
    }
    // Control files the run cannot read: the report names the statement and the file, status 1,
    // no marker. A missing file is made empty by its open, and then its end is reached.
    struct control_error {
        const char* name;
        const char* shows;
        const char* control;
        arrangement arrange;
        const char* statement;
        int number;
    };
    for (const control_error& e : {
             control_error{"control_invalid_character", "a letter where the set count belongs", "x 0\r\n",
                           arrangement::none, ": READ(", 6101},
             control_error{"control_number_too_large", "a set count past the integer range", "99999999999 0\r\n",
                           arrangement::none, ": READ(", 6100},
             control_error{"control_empty", "an empty control file ends at its end", "", arrangement::none, ": READ(",
                           6501},
             control_error{"control_file_missing", "no control file: made empty by its open, then its end", "",
                           arrangement::remove_control, ": READ(", 6501},
             control_error{"control_folder_missing", "no C:\\KVRA at all, and nothing is made", "",
                           arrangement::remove_folder, ": OPEN(", 6416},
         }) {
        acceptance_case c;
        c.name = e.name;
        c.shows = std::string(e.shows) + ": report F" + std::to_string(e.number) + ", status 1";
        c.control = e.control;
        c.arrange = e.arrange;
        c.err = statement_report(e.number, e.statement, control_report_name);
        c.status = 1;
        c.folder_left = e.arrange != arrangement::remove_folder;
        if (c.folder_left) c.files = {{"CONTROL.TXT", std::string(e.control)}, {"FLAG1.TXT", std::nullopt}};
        all.push_back(c);
    }

    // ABNORMAL END: the calculation program is missing, so each set's saving copy finds no
    // DaridOut.txt either.
    for (bool monitor : {false, true}) {
        int sets = monitor ? 1 : 2;
        acceptance_case c = monitor ? monitor_sets(sets) : quiet_sets(sets);
        c.name = monitor ? "abnormal_end_monitor" : "abnormal_end_quiet";
        c.shows = monitor ? "no NUVOR.EXE in a monitor run: ABNORMAL END between the set's records"
                          : "no NUVOR.EXE in a quiet run: ABNORMAL END and a pause in every set";
        c.calculation_present = false;
        c.replies = blank_replies(monitor ? 3 : 2);
        c.err.clear();
        for (int k = 1; k <= sets; ++k) c.err += "SHELL: copy failed, error 2\r\n";
        c.out = monitor ? staging_lines(1) + start_record(1) + crlf + abnormal + crlf + prompt + crlf + end_record(1) +
                              saving_line(1) + crlf + prompt + ravolinex_out(0) + crlf + run_end + crlf + prompt + crlf +
                              stop_line + crlf
                        : staging_lines(1) + abnormal + crlf + prompt + saving_line(1) + staging_lines(2) + crlf +
                              abnormal + crlf + prompt + saving_line(2) + ravolinex_out(0) + crlf + stop_line + crlf;
        c.children = children_of_sets(sets, false);
        c.files = files_after(0, marker_ok);
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(1);
        c.name = "calculation_other_width";
        c.shows = "a calculation program of the other width gets the hand-over block at its own width";
        c.calculation_other_width = true;
        all.push_back(c);
    }

    // Exit statuses of the calculation program: only a low 16 bits of all ones counts as not started.
    for (const char* status : {"0", "1", "255", "65535", "65536", "4294967295"}) {
        acceptance_case c = quiet_sets(1);
        c.name = std::string("calculation_status_") + status;
        bool not_started = std::string(status) == "65535" || std::string(status) == "4294967295";
        c.shows = std::string("the calculation program ends with ") + status +
                  (not_started ? ": counted as not started" : ": ignored");
        c.env = {{"NUVOR_EXIT", std::string(status)}};
        c.replies = "\r\n";
        if (not_started)
            c.out = staging_lines(1) + nuvor_out(1, true) + abnormal + crlf + prompt + saving_line(1) + ravolinex_out(1) +
                    crlf + stop_line + crlf;
        all.push_back(c);
    }

    {
        acceptance_case c = quiet_sets(1);
        c.name = "final_status_ignored";
        c.shows = "the final program ends with 65535: the run ends as usual";
        c.env = {{"RAVOLINEX_EXIT", std::string("65535")}};
        all.push_back(c);
    }

    // Pause replies, from a file and typed at a console (key events in the kit's own console
    // input, which the controller has as its standard input), and unattended runs.
    struct pause_reply {
        const char* name;
        const char* shows;
        input kind;
        std::string replies;
        reply_outcome outcome;
    };
    const std::string long_reply = copy_reply + std::string(130, ' ') + "x\r\n";
    for (const pause_reply& p : {
             pause_reply{"pause_reply_empty", "an empty reply goes on", input::bytes, "\r\n", reply_outcome::goes_on},
             {"pause_reply_runs_command", "a reply is run through COMSPEC, then the run goes on", input::bytes,
              copy_reply + "\r\n", reply_outcome::runs_copy},
             {"pause_reply_trailing_blanks", "a reply's trailing blanks are cut before it runs", input::bytes,
              copy_reply + "    \r\n", reply_outcome::runs_copy},
             {"pause_reply_one_character", "a reply of one character and blanks is not run", input::bytes, "x   \r\n",
              reply_outcome::goes_on},
             {"pause_reply_too_long", "an over-long reply is refused with its line and not run", input::bytes,
              long_reply, reply_outcome::too_long},
             {"console_reply_empty", "an empty line typed at the console goes on", input::console, "\r\n",
              reply_outcome::goes_on},
             {"console_reply_runs_command", "a command typed at the console is run", input::console,
              copy_reply + "\r\n", reply_outcome::runs_copy},
             {"console_reply_too_long", "an over-long line typed at the console is not run", input::console, long_reply,
              reply_outcome::too_long},
             {"unattended_input_nul", "standard input NUL: every pause goes on at once", input::nul, "",
              reply_outcome::goes_on},
             {"unattended_no_input", "no standard input at all: every pause goes on at once", input::none, "",
              reply_outcome::goes_on},
         })
        all.push_back(pause_case(p.name, p.shows, p.kind, p.replies, p.outcome));
    all.push_back([] {
        acceptance_case c = pause_case("pause_input_ends", "input that ends at a pause: F6501, no marker");
        c.out = before_pause + crlf;
        c.err = statement_report(6501, ": WRITE(", "CON");
        c.status = 1;
        c.files = {{"FLAG1.TXT", std::nullopt}};
        return c;
    }());

    {
        acceptance_case c = monitor_sets(3);
        c.name = "console_monitor_3_sets";
        c.shows = "a monitor run of 3 sets answered at the console";
        c.input_kind = input::console;
        all.push_back(c);
    }

    // The command interpreter.
    for (bool unset : {true, false}) {
        acceptance_case c = pause_case(unset ? "comspec_unset" : "comspec_names_nothing",
                                       unset ? "COMSPEC unset: a reply runs through cmd.exe"
                                             : "COMSPEC naming no file: a reply runs through cmd.exe");
        c.env = {{"COMSPEC", unset ? std::nullopt : std::optional<std::string>("C:\\KVRA\\NOSHELL.EXE")}};
        // Redirected, so that no interpreter prints anything of its own.
        c.replies = "type c:\\KVRA\\CONTROL.TXT > c:\\KVRA\\SEEN.TXT\r\n";
        c.files = {{"FLAG1.TXT", marker_ok}, {"SEEN.TXT", std::string("-1 1\r\n")}};
        all.push_back(c);
    }

    // Files in the way.
    {
        acceptance_case c = monitor_sets(1);
        c.name = "marker_left_from_earlier_run";
        c.shows = "FLAG1.TXT already there: every set runs, then F6415 and status 1; the old marker stays";
        c.arrange = arrangement::earlier_marker;
        c.replies = blank_replies(2);
        c.out = staging_lines(1) + start_record(1) + nuvor_out(1, true) + crlf + end_record(1) + saving_line(1) + crlf +
                prompt + ravolinex_out(1) + crlf + run_end + crlf + prompt + crlf;
        c.err = statement_report(6415, ": OPEN(", "C:\\KVRA\\FLAG1.TXT");
        c.status = 1;
        c.files = files_after(1, std::string("earlier"));
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(1);
        c.name = "set_input_held_without_sharing";
        c.shows = "FSM1.TXT held open with no sharing: its copy fails, the run goes on";
        c.arrange = arrangement::hold_set_input;
        // Without FSM.TXT the calculation writes no DaridOut.txt, so the saving copy fails too.
        c.err = "SHELL: copy failed, error 32\r\nSHELL: copy failed, error 2\r\n";
        c.out = staging_lines(1) + nuvor_no_input + saving_line(1) + ravolinex_out(0) + stop_line;
        c.files = files_after(0, marker_ok);
        c.files.push_back({"FSM.TXT", std::nullopt});
        c.files.push_back({"disc-line.dat", disc(1)});
        all.push_back(c);
    }

    // The run journal and strict mode: a good run's journal, a calculation ending with 7 that
    // only the journal shows, and the three strict stops an operator meets most.
    {
        acceptance_case c = quiet_sets(2);
        c.name = "journal_quiet_2_sets";
        c.shows = "the journal of a good quiet run: every copy, calculation, the final run, the marker, the end";
        c.journal = std::vector<std::string>{journal_start(false), journal_control(2, 0)} + journal_of_set(1) +
                    journal_of_set(2) + journal_final + std::vector<std::string>{journal_marker, journal_stop};
        all.push_back(c);
    }
    {
        acceptance_case c = quiet_sets(2);
        c.name = "journal_calculation_ends_7";
        c.shows = "a calculation ending with 7: status 0 and a marker as always, the journal tells";
        c.env = {{"NUVOR_EXIT", std::string("7")}};
        c.journal = std::vector<std::string>{journal_start(false), journal_control(2, 0)} + journal_of_set(1, 7) +
                    journal_of_set(2, 7) + journal_final + std::vector<std::string>{journal_marker, journal_stop};
        all.push_back(c);
    }
    const std::string strict_stop = "\r\nstrict stop in set ";
    {
        acceptance_case c;
        c.name = "strict_input_missing";
        c.shows = "strict mode, D2.TXT missing: set 2's copy fails, the run ends there with status 3, no marker";
        c.control = "3 0\r\n";
        c.env = {{strict_on_name, std::string("1")}};
        c.arrange = arrangement::remove_d2;
        c.out = staging_lines(1) + calculation_out(1) + saving_line(1) + staging_lines(2);
        c.err = "SHELL: copy failed, error 2\r\n" + strict_stop +
                "2: stage-line command \"copy c:\\KVRA\\D2.TXT  c:\\KVRA\\disc-line.dat\" ended with exit code 1\r\n";
        c.status = 3;
        c.children = children_of_sets(1);
        c.children.pop_back();  // no final program
        c.children.push_back(copy_command("FSM2.TXT", "FSM.TXT"));
        c.children.push_back(copy_command("D2.TXT", "disc-line.dat"));
        c.files = files_after(1, std::nullopt);
        for (file_bytes& f : c.files)
            if (f.name == "FSM.TXT") f.bytes = fsm(2);  // set 2's first input was staged
        c.journal = std::vector<std::string>{journal_start(true), journal_control(3, 0)} + journal_of_set(1) +
                    journal_staging(2, 0, 1) + journal_strict_end(2, "stage-line");
        all.push_back(c);
    }
    struct strict_calculation {
        const char* name;
        const char* shows;
        env_setting setting;
        std::string ended;
        std::uint32_t code;
        std::string output;
    };
    for (const strict_calculation& s : {
             strict_calculation{"strict_calculation_ends_7", "strict mode, a calculation ending with 7: status 3, no marker",
                                {"NUVOR_EXIT", std::string("7")}, "ended with exit code 7", 7, "written"},
             strict_calculation{"strict_calculation_writes_nothing",
                                "strict mode, a calculation that writes no DaridOut.txt: status 3, no marker",
                                {"NUVOR_SKIP_OUTPUT", std::string("1")},
                                "ended with exit code 0 but c:\\KVRA\\DaridOut.txt is missing", 0, "missing"},
         }) {
        acceptance_case c;
        c.name = s.name;
        c.shows = s.shows;
        c.control = "2 0\r\n";
        c.env = {{strict_on_name, std::string("1")}, s.setting};
        c.out = staging_lines(1) + calculation_out(1);
        c.err = strict_stop + "1: program C:\\KVRA\\NUVOR.EXE " + s.ended + "\r\n";
        c.status = 3;
        c.children = {copy_command("FSM1.TXT", "FSM.TXT"), copy_command("D1.TXT", "disc-line.dat"), calculation};
        c.files = files_after(0, std::nullopt);
        c.files.push_back({"FSM.TXT", fsm(1)});
        c.files.push_back({"disc-line.dat", disc(1)});
        c.journal = std::vector<std::string>{journal_start(true), journal_control(2, 0)} + journal_staging(1) +
                    journal_calculation(1, s.code, s.output) + journal_strict_end(1, "calculation");
        all.push_back(c);
    }

    // Time limits: a calculation that hangs after starting a child of its own (NUVOR_HANG=1), which
    // says in LATE.LOG that it runs and writes C:\KVRA\LATE.TXT some seconds later, after the limit
    // has passed. A step limit, a run limit, and the end of the controller itself must each end that
    // child with it: the kit lets what was left running go on past that time, and LATE.TXT must
    // never appear.
    struct limit_case {
        const char* name;
        const char* shows;
        env_setting limit;
        unsigned late_seconds;
        bool end_controller;
        std::string err;
        std::vector<std::string> journal_end;
    };
    const std::string limit_stop_in = "\r\nlimit stop in set 1: program " + calculation + " passed the ";
    const auto limit_end = [](const std::string& limit, const std::string& seconds) {
        return std::vector<std::string>{
            journal_line("marker", ",\"written\":false,\"reason\":\"limit stop\""),
            journal_line("end", ",\"status\":6,\"how\":\"limit stop\",\"set\":1,\"step\":\"calculation\",\"limit\":\"" +
                                    limit + "\",\"seconds\":" + seconds + ",\"ms\":0")};
    };
    for (const limit_case& l : {
             limit_case{"limit_step_stop",
                        "a calculation that hangs, with a step limit of 2 s: status 6, its child ended with it",
                        {"SETCONTROL_STEP_LIMIT", std::string("2")}, 4, false,
                        limit_stop_in + "step limit of 2 s; its processes were ended\r\n", limit_end("step", "2")},
             limit_case{"limit_run_stop",
                        "a calculation that hangs, with a run limit of 3 s: status 6, its child ended with it",
                        {"SETCONTROL_RUN_LIMIT", std::string("3")}, 5, false,
                        limit_stop_in + "run limit of 3 s; its processes were ended\r\n", limit_end("run", "3")},
             limit_case{"limit_controller_ended",
                        "a limited run whose controller is ended in its calculation: the calculation's child goes too",
                        {"SETCONTROL_STEP_LIMIT", std::string("600")}, 3, true, "", {}},
         }) {
        acceptance_case c;
        c.name = l.name;
        c.shows = l.shows;
        c.control = "2 0\r\n";
        c.env = {{"NUVOR_HANG", std::string("1")}, {"SC_LATE_SECONDS", std::to_string(l.late_seconds)}, l.limit};
        c.end_controller_in_calculation = l.end_controller;
        c.outlive_seconds = l.late_seconds + 1;
        c.out = staging_lines(1);
        c.err = l.err;
        c.status = l.end_controller ? ended_by_kit : 6;
        c.children = {copy_command("FSM1.TXT", "FSM.TXT"), copy_command("D1.TXT", "disc-line.dat"), calculation};
        c.files = files_after(0, std::nullopt);
        c.files.push_back({"FSM.TXT", fsm(1)});
        c.files.push_back({"disc-line.dat", disc(1)});
        c.files.push_back({"LATE.LOG", std::string("late child running\r\n")});
        c.files.push_back({"LATE.TXT", std::nullopt});
        // An ended controller writes no end line: its journal stops at the calculation's begin line.
        c.journal = std::vector<std::string>{journal_start(false), journal_control(2, 0)} + journal_staging(1) +
                    std::vector<std::string>{journal_begin_calculation(1)} + l.journal_end;
        all.push_back(c);
    }

    // The pre-flight check beside the kit, on the same C:\KVRA: it must see what the run would
    // meet and change nothing there. The stand-ins are of the kit's own width.
    const std::string width = sizeof(void*) == 8 ? "64-bit" : "32-bit";
    const std::string machine_ok =
        "ok: the calculation program C:\\KVRA\\NUVOR.EXE is a " + width + " program\r\n" +
        "ok: the final program C:\\KVRA\\ravolinex.exe is a " + width + " program\r\n" +
        "ok: COMSPEC names the command interpreter C:\\KVRA\\SHELL.EXE\r\n" +
        "ok: C:\\KVRA\\FLAG1.TXT is not there yet\r\n"
        "ok: no other setcontrol.exe, and no NUVOR.EXE or ravolinex.exe, is running\r\n";
    const std::string control_ok = "ok: C:\\KVRA\\CONTROL.TXT reads set count 3, monitor flag 0\r\n";
    const std::string outputs_ok =
        "ok: the saved outputs of sets 1 to 3 (DaridOut1.txt to DaridOut3.txt) are not there yet or can be written\r\n";
    struct check_case {
        const char* name;
        const char* shows;
        std::string control;
        arrangement arrange;
        std::string out;
        std::uint32_t status;
    };
    for (const check_case& k : {
             check_case{"check_ready", "the pre-flight check of a folder ready for a run: status 0", "3 0\r\n",
                        arrangement::none,
                        machine_ok + control_ok +
                            "ok: the inputs of sets 1 to 3 are there and readable (FSM1.TXT to FSM3.TXT, D1.TXT to "
                            "D3.TXT)\r\n" +
                            outputs_ok + "summary: ready: no problems, no warnings\r\n",
                        0},
             check_case{"check_input_missing", "the pre-flight check finds D2.TXT missing: status 1",
                        "3 0\r\n", arrangement::remove_d2,
                        machine_ok + control_ok +
                            "problem: C:\\KVRA\\D2.TXT (input of set 2) is missing\r\n" + outputs_ok +
                            "summary: not ready: 1 problem, no warnings\r\n",
                        1},
             check_case{"check_control_missing", "the pre-flight check of a folder without CONTROL.TXT: status 1, and none made",
                        "", arrangement::remove_control,
                        machine_ok +
                            "problem: C:\\KVRA\\CONTROL.TXT is missing: the controller would create it empty and stop "
                            "with run-time error F6501 (end of file)\r\nsummary: not ready: 1 problem, no warnings; the set "
                            "inputs were not checked\r\n",
                        1},
         }) {
        acceptance_case c;
        c.name = k.name;
        c.shows = k.shows;
        c.program_file = "setcontrol-check.exe";
        c.control = k.control;
        c.arrange = k.arrange;
        c.out = k.out;
        c.status = k.status;
        c.files = {{"CONTROL.TXT", k.control.empty() ? std::nullopt : std::optional<std::string>(k.control)},
                   {"D2.TXT", k.arrange == arrangement::remove_d2 ? std::nullopt : std::optional<std::string>(disc(2))},
                   {"FLAG1.TXT", std::nullopt}};
        all.push_back(c);
    }
    return all;
}

}  // namespace sc::kit
