#include "case_runner.h"

#include <optional>

#include "case_comparison.h"
#include "case_job.h"
#include "kit_console.h"
#include "kit_folders.h"
#include "machine_facts.h"
#include "report.h"
#include "shared/late_child.h"
#include "shared/stand_in_texts.h"
#include "shared/tool_io.h"

namespace sc::kit {

namespace {

// The kit could not run the case as laid out: what it could not do, and the system's error.
bool trouble(case_outcome& outcome, const std::string& what) {
    outcome.trouble = what + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

// A case this machine cannot run: no stand-ins of the other width, or no console to type into.
// Opens the console of a case that types its replies.
bool skipped_here(const acceptance_case& c, const kit_files& kit, HANDLE& console, case_outcome& outcome) {
    if (c.calculation_other_width && kit.other_width.empty()) {
        outcome.skipped = true;
        outcome.trouble = std::string("no stand-ins of the other width beside the kit (the release folder's ") +
                          (sizeof(void*) == 8 ? "x86" : "x64") + " folder)";
        return true;
    }
    // Typed replies need a console: the kit run in a console window has one.
    if (c.input_kind == input::console) {
        console = inheritable_console_input();
        if (console == INVALID_HANDLE_VALUE) {
            outcome.skipped = true;
            outcome.trouble = "no console to type into (run the kit in a console window)";
            return true;
        }
    }
    return false;
}

bool copy_in(const std::string& from, const std::string& to) { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }

// A fresh C:\KVRA with the tool chain and the set inputs, arranged as the case says. `held` is
// the set input the kit holds open for the case, if it does.
bool lay_out_kvra(const acceptance_case& c, const kit_files& kit, HANDLE& held, case_outcome& outcome) {
    remove_kvra();
    kvra_is_ours(false);
    if (exists(kvra)) return trouble(outcome, "cannot empty C:\\KVRA");
    if (!make_kvra()) return trouble(outcome, "cannot make C:\\KVRA");
    if (!copy_in(kit.folder + "\\record_shell.exe", shell) ||
        !copy_in(kit.folder + "\\ravolinex_standin.exe", final_program) ||
        (c.calculation_present &&
         !copy_in((c.calculation_other_width ? kit.other_width : kit.folder) + "\\nuvor_standin.exe", calculation)))
        return trouble(outcome, "cannot copy the stand-ins into C:\\KVRA");
    for (int k = 1; k <= 10; ++k) {
        std::string n = std::to_string(k);
        if (!tool_io::write_whole_file(kvra + "\\FSM" + n + ".TXT", sc::testing::fsm(k)) ||
            !tool_io::write_whole_file(kvra + "\\D" + n + ".TXT", sc::testing::disc(k)))
            return trouble(outcome, "cannot write the set inputs");
    }
    if (c.arrange != arrangement::remove_control && !tool_io::write_whole_file(kvra + "\\CONTROL.TXT", c.control))
        return trouble(outcome, "cannot write CONTROL.TXT");
    if (c.arrange == arrangement::remove_d2 && !DeleteFileA((kvra + "\\D2.TXT").c_str()))
        return trouble(outcome, "cannot remove D2.TXT");
    if (c.arrange == arrangement::earlier_marker && !tool_io::write_whole_file(kvra + "\\FLAG1.TXT", "earlier"))
        return trouble(outcome, "cannot write FLAG1.TXT");
    if (c.arrange == arrangement::hold_set_input) {
        held = CreateFileA((kvra + "\\FSM1.TXT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return trouble(outcome, "cannot hold FSM1.TXT");
    }
    if (c.arrange == arrangement::remove_folder) {
        remove_kvra();
        kvra_is_ours(false);
        if (exists(kvra)) return trouble(outcome, "cannot remove C:\\KVRA");
    }
    return true;
}

// The standard handles of the program under test: the case's input (its replies in a file,
// NUL, none, or typed into the console) and the files that take its output.
bool standard_handles(const acceptance_case& c, HANDLE console, const case_paths& paths, STARTUPINFOA& si,
                      case_outcome& outcome) {
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    switch (c.input_kind) {
    case input::bytes:
        if (!tool_io::write_whole_file(paths.in, c.replies)) return trouble(outcome, "cannot write the replies");
        si.hStdInput = tool_io::inheritable_open(paths.in, GENERIC_READ, OPEN_EXISTING);
        break;
    case input::nul:
        si.hStdInput = tool_io::inheritable_open("NUL", GENERIC_READ, OPEN_EXISTING);
        break;
    case input::none:
        si.hStdInput = nullptr;
        break;
    case input::console:
        // Nothing left over from an earlier case, then the case's lines, typed ahead.
        FlushConsoleInputBuffer(console);
        if (!type_into(console, c.replies)) {
            CloseHandle(console);
            return trouble(outcome, "cannot type into the console");
        }
        si.hStdInput = console;
        break;
    }
    if (si.hStdInput == INVALID_HANDLE_VALUE) return trouble(outcome, "cannot open standard input");
    si.hStdOutput = tool_io::inheritable_open(paths.out, GENERIC_WRITE, CREATE_ALWAYS);
    si.hStdError = tool_io::inheritable_open(paths.err, GENERIC_WRITE, CREATE_ALWAYS);
    if (si.hStdOutput == INVALID_HANDLE_VALUE || si.hStdError == INVALID_HANDLE_VALUE)
        return trouble(outcome, "cannot make the output files");
    return true;
}

// Limits far above any case's time (a case is ended at --case-limit, 600 s by default).
constexpr const char* unreached_step_limit = "3600";
constexpr const char* unreached_run_limit = "36000";

// The kit's environment with the case's changes. The stand-ins log every start to one file and
// do the interpreter's copies themselves.
std::string case_environment(const acceptance_case& c, const case_paths& paths, bool with_journal) {
    // Limits the kit's own environment may hold would bound every case: only a case sets them.
    std::vector<env_setting> env = {{"COMSPEC", shell},
                                    {"SC_CHILD_LOG", paths.log},
                                    {"SC_SHELL_COPY", std::string("1")},
                                    {"NUVOR_EXIT", std::nullopt},
                                    {"RAVOLINEX_EXIT", std::nullopt},
                                    {"NUVOR_HANG", std::nullopt},
                                    {"SETCONTROL_STEP_LIMIT", std::nullopt},
                                    {"SETCONTROL_RUN_LIMIT", std::nullopt}};
    // The second run of each case also has limits that no case reaches, so that every case shows
    // they change nothing; where jobs cannot nest the controller would refuse them inside the
    // case's job, and the second run goes without.
    if (with_journal && jobs_nest()) {
        env.push_back({"SETCONTROL_STEP_LIMIT", std::string(unreached_step_limit)});
        env.push_back({"SETCONTROL_RUN_LIMIT", std::string(unreached_run_limit)});
    }
    env.insert(env.end(), c.env.begin(), c.env.end());
    // Outside C:\KVRA, so that the files there compare the same both ways.
    env.push_back({"SETCONTROL_JOURNAL", with_journal ? std::optional<std::string>(paths.journal) : std::nullopt});
    // This process's environment with the changes applied in order (a new variable goes at the end).
    std::vector<std::string> entries = tool_io::current_environment();
    for (const env_setting& change : env)
        tool_io::change_environment(entries, change.name, change.value ? &*change.value : nullptr);
    return tool_io::environment_block(entries);
}

// Waits for the calculation's late child to say that it runs, then ends the controller; false
// when the case limit passed first.
bool end_controller_in_calculation(case_job& job, DWORD limit_ms) {
    const ULONGLONG start = GetTickCount64();
    std::string seen;
    while (!tool_io::read_whole_file(late_child::log_name, seen) ||
           seen.find(late_child::running_line) == std::string::npos) {
        if (GetTickCount64() - start > limit_ms) return false;
        Sleep(10);
    }
    return job.end_program(ended_by_kit);
}

// Waits for the program under test as the case says: until it ends, or until the kit ends it.
bool wait_as_the_case_says(case_job& job, const acceptance_case& c, program_run& run) {
    const DWORD limit_ms = run.case_limit_seconds * 1000;
    if (c.end_controller_in_calculation && !end_controller_in_calculation(job, limit_ms)) return false;
    if (!job.wait_for_program(limit_ms, run.status)) return false;
    // What the controller left running has its time to show.
    Sleep(c.outlive_seconds * 1000);
    return true;
}

// Starts the program under test in the case's job and waits for it, up to the case limit, without
// the kit lock; returns once every process of the case has ended. False when it did not start.
bool run_in_job(case_job& job, const std::string& program, const acceptance_case& c, const std::string& environment,
                STARTUPINFOA& si, holding_kit_lock& lock, program_run& run) {
    std::string line = c.command_line ? *c.command_line : program;
    bool started = job.start(program, line, environment.data(), c.current_directory, si);
    DWORD start_error = GetLastError();
    run.given[0] = si.hStdInput;
    run.given[1] = si.hStdOutput;
    run.given[2] = si.hStdError;
    if (si.hStdInput) CloseHandle(si.hStdInput);
    CloseHandle(si.hStdOutput);
    CloseHandle(si.hStdError);
    if (!started) {
        SetLastError(start_error);
        return false;
    }
    running_case(&job);
    // A controller waiting for ever (a pause with nobody to answer) must not hold the kit.
    lock.release();
    run.ended = wait_as_the_case_says(job, c, run);
    lock.take();
    // The case is over only when every process it started has ended: none may still hold or
    // change C:\KVRA when the next case lays it out.
    job.end_all();
    running_case(nullptr);
    return true;
}

}  // namespace

case_outcome run_case(const acceptance_case& c, const kit_files& kit, const std::string& work, bool with_journal,
                      DWORD case_limit_seconds) {
    holding_kit_lock lock;
    case_outcome outcome;
    HANDLE console = INVALID_HANDLE_VALUE, held = INVALID_HANDLE_VALUE;
    if (skipped_here(c, kit, console, outcome) || !lay_out_kvra(c, kit, held, outcome)) return outcome;
    const case_paths paths = case_paths_in(work);
    DeleteFileA(paths.log.c_str());
    DeleteFileA(paths.journal.c_str());
    STARTUPINFOA si{};
    if (!standard_handles(c, console, paths, si, outcome)) return outcome;
    std::string environment = case_environment(c, paths, with_journal);
    // The controller under test, or a program of the release beside the kit.
    const std::string program = c.program_file.empty() ? kit.controller : kit.folder + "\\" + c.program_file;
    if (!exists(program)) {
        outcome.skipped = true;
        outcome.trouble = c.program_file + " is not beside the kit in " + kit.folder;
        return outcome;
    }
    case_job job;
    std::optional<echo_off> quiet_console;
    if (console != INVALID_HANDLE_VALUE) quiet_console.emplace();
    program_run run;
    run.case_limit_seconds = case_limit_seconds;
    run.with_journal = with_journal;
    if (!run_in_job(job, program, c, environment, si, lock, run)) {
        DWORD start_error = GetLastError();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetLastError(start_error);
        outcome.kit_start_failed = true;
        trouble(outcome, "cannot start " + program + " in a job of its own");
        return outcome;
    }
    outcome.processes = job.processes_started();
    quiet_console.reset();
    outcome.hit_limit = !run.ended;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    kvra_is_ours(true);  // whatever the controller made there is the kit's to remove
    compare_case(c, paths, run, outcome);
    return outcome;
}

namespace {

// One case, with the run journal on or not, run once more when the system failed a start in it;
// the report keeps what the first run saw.
case_outcome run_once_more_if_needed(const acceptance_case& c, const kit_files& kit, bool with_journal,
                                     DWORD case_limit_seconds, const char* way, std::string& run_again) {
    case_outcome outcome = run_case(c, kit, temp_folder(), with_journal, case_limit_seconds);
    if (!outcome.start_failed_by_system(c)) return outcome;
    run_again += "\r\nCase " + c.name + way + ": run again, its first run saw a start the system failed\r\n" +
                 failure_details(outcome);
    return run_case(c, kit, temp_folder(), with_journal, case_limit_seconds);
}

}  // namespace

cases_tally run_cases(const std::vector<acceptance_case>& chosen, const kit_files& kit, DWORD case_limit_seconds) {
    cases_tally tally;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const acceptance_case& c = chosen[i];
        const std::string counter = "[" + std::to_string(i + 1) + "/" + std::to_string(chosen.size()) + "] ";
        out(counter + c.name + " ... ");
        const ULONGLONG case_start = GetTickCount64();
        const char* way = "";
        case_outcome result = run_once_more_if_needed(c, kit, false, case_limit_seconds, way, tally.run_again);
        if (!result.skipped && result.passed) {
            way = " (with SETCONTROL_JOURNAL set)";
            result = run_once_more_if_needed(c, kit, true, case_limit_seconds, way, tally.run_again);
        }
        const char* verdict = result.skipped ? "SKIP" : result.passed ? "PASS" : "FAIL";
        tally.times += "  " + counter + c.name + ": " + verdict + ", " + seconds_since(case_start) + "\r\n";
        out(std::string(verdict) + "\r\n");
        if (result.skipped) {
            ++tally.skipped;
            tally.skips += "  " + c.name + ": " + result.trouble + "\r\n";
        } else if (result.passed) {
            ++tally.passed;
        } else {
            ++tally.failed;
            tally.failures += "\r\nCase " + c.name + way + ": " + c.shows + "\r\n";
            if (result.hit_limit)
                tally.failures += "  hit the case limit of " + std::to_string(case_limit_seconds) +
                                  " s (--case-limit): the kit ended the controller and all it had started\r\n";
            tally.failures += failure_details(result);
        }
    }
    return tally;
}

}  // namespace sc::kit
