// setcontrol-accept.exe: proves on an operator's machine, before deployment, that setcontrol.exe
// does what the operators' guide says, and writes a report that can be sent back when it does not.
//
//   setcontrol-accept [--controller PATH] [--only NAME...] [--list] [--keep-report-dir DIR]
//                     [--case-limit SECONDS] [--write-sandbox-config]
//
// Each case of kit/cases.h lays out C:\KVRA (control file, set inputs, the stand-ins under the
// names the controller runs), runs the controller there with the case's standard input and
// environment, and compares its standard output and error, its exit status, every child's command
// line and the files it left, byte for byte. C:\KVRA is used only when this kit made it: a folder
// it did not make is refused (status 2) and left as it is.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "case_job.h"
#include "cases.h"
#include "report.h"
#include "sandbox_pattern.h"
#include "shared/tool_io.h"

namespace {

using sc::kit::acceptance_case;

const std::string kvra = "C:\\KVRA";
// The file that says a C:\KVRA is the kit's own; its first line is how a later run knows it.
const std::string made_by_kit = "C:\\KVRA\\MADE-BY-SETCONTROL-ACCEPT.TXT";
const std::string made_by_kit_text =
    "This folder was made by setcontrol-accept, which removes it when it ends.\r\n"
    "If it is still here, that kit was stopped; its next run removes the folder.\r\n";
const char* const report_name = "setcontrol-accept-report.txt";

// What the console control handler needs to end a run cleanly. The kit holds kit_lock whenever
// it changes files or these values, so the handler (on a thread of its own) cleans up only while
// the kit waits for the controller or between cases, and the kit does nothing after it.
sc::kit::case_job* running_case = nullptr;
bool kvra_is_ours = false;
std::string temp_folder;
CRITICAL_SECTION kit_lock;

struct holding_kit_lock {
    bool held = true;
    holding_kit_lock() { EnterCriticalSection(&kit_lock); }
    ~holding_kit_lock() {
        if (held) LeaveCriticalSection(&kit_lock);
    }
    void release() {
        LeaveCriticalSection(&kit_lock);
        held = false;
    }
    void take() {
        EnterCriticalSection(&kit_lock);
        held = true;
    }
};

void out(const std::string& text) { tool_io::write_all(GetStdHandle(STD_OUTPUT_HANDLE), text); }
void err(const std::string& text) { tool_io::write_all(GetStdHandle(STD_ERROR_HANDLE), text); }

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removes a file or a folder with all it holds; the folder itself last.
void remove_tree(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name != "." && name != "..") remove_tree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Nothing of the case runs any more (case_job::end_all), so nothing holds a file here.
    RemoveDirectoryA(path.c_str());
}

void clean_up() {
    if (running_case) running_case->end_all();  // nothing of the case may hold a file below
    if (kvra_is_ours) remove_tree(kvra);
    if (!temp_folder.empty()) remove_tree(temp_folder);
}

BOOL WINAPI on_console_event(DWORD) {
    EnterCriticalSection(&kit_lock);  // never left: the process ends here
    clean_up();
    ExitProcess(1);
}

// ---- C:\KVRA, the kit's own -------------------------------------------------------------------

bool folder_made_by_kit() {
    std::string text;
    if (!tool_io::read_whole_file(made_by_kit, text)) return false;
    return text == made_by_kit_text;
}

bool make_kvra() {
    if (!CreateDirectoryA(kvra.c_str(), nullptr)) return false;
    kvra_is_ours = true;
    return tool_io::write_whole_file(made_by_kit, made_by_kit_text);
}

// ---- A case ----------------------------------------------------------------------------------

struct kit_files {
    std::string folder;  // where the kit and the stand-ins are
    std::string controller;
    std::string other_width;  // the stand-ins of the other width, or empty
};

struct comparison {
    std::string what, expected, actual;
};

std::string escaped(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\\') text += "\\\\";
        else if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (c == '\t') text += "\\t";
        else if (c >= 32 && c < 127) text.push_back(static_cast<char>(c));
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return std::to_string(i);
}

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// What the children were given, in the order they started, from the stand-ins' log
// (tool_io::log_child_start): their command lines, and per child its standard handle types, its
// hand-over block as "<cbReserved2> <hex>" (or "null") and what it found behind each handle of
// that block.
struct children_seen {
    std::vector<std::string> command_lines, types, blocks, own;
};

children_seen children_logged(const std::string& log_path) {
    std::string log;
    tool_io::read_whole_file(log_path, log);
    children_seen seen;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(at, end - at);
        if (line.rfind("cmdline ", 0) == 0) seen.command_lines.push_back(from_hex(line.substr(8)));
        if (line.rfind("types ", 0) == 0) seen.types.push_back(line.substr(6));
        if (line.rfind("reserved2 ", 0) == 0) seen.blocks.push_back(line.substr(10));
        if (line.rfind("own", 0) == 0) seen.own.push_back(line.substr(3));
        at = end + 2;
    }
    return seen;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string file_or_absent(const std::string& path) {
    std::string bytes;
    if (!tool_io::read_whole_file(path, bytes)) return "(no file)";
    return bytes;
}

bool copy_in(const std::string& from, const std::string& to) { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }

// This process's environment with the changes applied in order (a new variable goes at the end).
std::string environment_block(const std::vector<sc::kit::env_setting>& changes) {
    std::vector<std::string> entries = tool_io::current_environment();
    for (const sc::kit::env_setting& change : changes)
        tool_io::change_environment(entries, change.name, change.value ? &*change.value : nullptr);
    return tool_io::environment_block(entries);
}

// Types `text` into the console input as a keyboard would: a key-down and a key-up event per
// character, Enter for CR (LF is not typed).
bool type_into(HANDLE console, const std::string& text) {
    std::vector<INPUT_RECORD> events;
    for (char ch : text) {
        if (ch == '\n') continue;
        INPUT_RECORD event{};
        event.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = event.Event.KeyEvent;
        key.bKeyDown = TRUE;
        key.wRepeatCount = 1;
        key.uChar.AsciiChar = ch;
        key.wVirtualKeyCode = ch == '\r' ? VK_RETURN : LOBYTE(VkKeyScanA(ch));
        key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
        events.push_back(event);
        key.bKeyDown = FALSE;
        events.push_back(event);
    }
    DWORD written = 0;
    return events.empty() ||
           (WriteConsoleInputA(console, events.data(), static_cast<DWORD>(events.size()), &written) &&
            written == events.size());
}

// Typed replies must not show on the kit's screen, which has one line per case: the console's
// echo is off while a typed case runs. The controller still reads a real console, line by line.
struct echo_off {
    HANDLE console;  // its own handle: the one the controller is given is closed once it started
    DWORD mode = 0;
    bool changed = false;
    echo_off()
        : console(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr)) {
        if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode))
            changed = SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
    ~echo_off() {
        if (changed) SetConsoleMode(console, mode);
        if (console != INVALID_HANDLE_VALUE) CloseHandle(console);
    }
    echo_off(const echo_off&) = delete;
    echo_off& operator=(const echo_off&) = delete;
};

struct case_outcome {
    bool skipped = false;
    bool passed = false;
    bool hit_limit = false;
    bool kit_start_failed = false;  // the kit's own start of the program under test failed
    // For a failed case: processes that ran in the case's job, against the starts the stand-ins
    // logged. A program that the controller started but that ended before its first line (a
    // start the system failed) shows here, and not in the controller's output.
    unsigned long processes = 0, starts_logged = 0;
    // The run journal the controller kept, when the case ran with one: its own account of each
    // step (whether a program started, its exit code), for the report of a failed case.
    std::string journal;
    std::string trouble;  // the kit could not run the case as laid out
    std::vector<comparison> differences;

    // A start the system failed (Wine fails one now and then on a loaded machine, with its
    // internal error 1359): the kit's own start of the program under test, or a child the case
    // expects missing from the stand-ins' log while the case's job ran a process beyond the
    // controller and the starts logged, a program that ended before its first line. Not the
    // controller's doing, so the case runs once more; a controller that breaks its children's
    // starts fails the second run too.
    bool start_failed_by_system(const acceptance_case& c) const {
        if (kit_start_failed) return true;
        return !skipped && !passed && !hit_limit && trouble.empty() && starts_logged < c.children.size() &&
               processes > starts_logged + 1;
    }
};

// The journal a run with SETCONTROL_JOURNAL left, against what the case expects of it: its own
// lines where it has them; otherwise whole lines from the start line to an end line with the
// case's status.
comparison journal_comparison(const acceptance_case& c, const std::string& journal_path) {
    // Only the controller keeps a journal; the pre-flight check must not write into one.
    if (!c.program_file.empty()) return {"journal", "(no file)", file_or_absent(journal_path)};
    std::string problem;
    std::vector<std::string> lines = sc::kit::masked_journal(file_or_absent(journal_path), problem);
    if (!problem.empty()) return {"journal", c.journal.empty() ? "whole lines" : joined(c.journal), problem};
    if (!c.journal.empty()) return {"journal", joined(c.journal), joined(lines)};
    const std::string start = "{\"time\":\"T\",\"event\":\"start\",";
    const std::string end = "{\"time\":\"T\",\"event\":\"end\",\"status\":" + std::to_string(c.status) + ",";
    std::string first = lines.empty() ? "" : lines.front().substr(0, start.size());
    std::string last = lines.empty() ? "" : lines.back().substr(0, end.size());
    return {"journal's first and last lines", start + " ... " + end, first + " ... " + last};
}

case_outcome run_case(const acceptance_case& c, const kit_files& kit, const std::string& work, bool with_journal,
                      DWORD case_limit_seconds) {
    holding_kit_lock lock;
    case_outcome outcome;
    auto trouble = [&](const std::string& what) {
        outcome.trouble = what + " (error " + std::to_string(GetLastError()) + ")";
        return outcome;
    };
    if (c.calculation_other_width && kit.other_width.empty()) {
        outcome.skipped = true;
        outcome.trouble = std::string("no stand-ins of the other width beside the kit (the release folder's ") +
                          (sizeof(void*) == 8 ? "x86" : "x64") + " folder)";
        return outcome;
    }
    // Typed replies need a console: the kit run in a console window has one.
    HANDLE console = INVALID_HANDLE_VALUE;
    if (c.input_kind == sc::kit::input::console) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        console = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                              OPEN_EXISTING, 0, nullptr);
        if (console == INVALID_HANDLE_VALUE) {
            outcome.skipped = true;
            outcome.trouble = "no console to type into (run the kit in a console window)";
            return outcome;
        }
    }
    // A fresh C:\KVRA with the tool chain for each case.
    kvra_is_ours = true;
    remove_tree(kvra);
    kvra_is_ours = false;
    if (exists(kvra)) return trouble("cannot empty C:\\KVRA");
    if (!make_kvra()) return trouble("cannot make C:\\KVRA");
    if (!copy_in(kit.folder + "\\record_shell.exe", sc::kit::shell) ||
        !copy_in(kit.folder + "\\ravolinex_standin.exe", sc::kit::final_program) ||
        (c.calculation_present &&
         !copy_in((c.calculation_other_width ? kit.other_width : kit.folder) + "\\nuvor_standin.exe",
                  sc::kit::calculation)))
        return trouble("cannot copy the stand-ins into C:\\KVRA");
    for (int k = 1; k <= 10; ++k) {
        std::string n = std::to_string(k);
        if (!tool_io::write_whole_file(kvra + "\\FSM" + n + ".TXT", sc::testing::fsm(k)) ||
            !tool_io::write_whole_file(kvra + "\\D" + n + ".TXT", sc::testing::disc(k)))
            return trouble("cannot write the set inputs");
    }
    if (c.arrange != sc::kit::arrangement::remove_control &&
        !tool_io::write_whole_file(kvra + "\\CONTROL.TXT", c.control))
        return trouble("cannot write CONTROL.TXT");
    if (c.arrange == sc::kit::arrangement::remove_d2 && !DeleteFileA((kvra + "\\D2.TXT").c_str()))
        return trouble("cannot remove D2.TXT");
    if (c.arrange == sc::kit::arrangement::earlier_marker &&
        !tool_io::write_whole_file(kvra + "\\FLAG1.TXT", "earlier"))
        return trouble("cannot write FLAG1.TXT");
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.arrange == sc::kit::arrangement::hold_set_input) {
        held = CreateFileA((kvra + "\\FSM1.TXT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) return trouble("cannot hold FSM1.TXT");
    }
    if (c.arrange == sc::kit::arrangement::remove_folder) {
        remove_tree(kvra);
        kvra_is_ours = false;
        if (exists(kvra)) return trouble("cannot remove C:\\KVRA");
    }

    const std::string stdout_path = work + "\\stdout", stderr_path = work + "\\stderr",
                      stdin_path = work + "\\stdin", log_path = work + "\\children.log",
                      journal_path = work + "\\journal.jsonl";
    DeleteFileA(log_path.c_str());
    DeleteFileA(journal_path.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    switch (c.input_kind) {
    case sc::kit::input::bytes:
        if (!tool_io::write_whole_file(stdin_path, c.replies)) return trouble("cannot write the replies");
        si.hStdInput = tool_io::inheritable_open(stdin_path, GENERIC_READ, OPEN_EXISTING);
        break;
    case sc::kit::input::nul:
        si.hStdInput = tool_io::inheritable_open("NUL", GENERIC_READ, OPEN_EXISTING);
        break;
    case sc::kit::input::none:
        si.hStdInput = nullptr;
        break;
    case sc::kit::input::console:
        // Nothing left over from an earlier case, then the case's lines, typed ahead.
        FlushConsoleInputBuffer(console);
        if (!type_into(console, c.replies)) {
            CloseHandle(console);
            return trouble("cannot type into the console");
        }
        si.hStdInput = console;
        break;
    }
    if (si.hStdInput == INVALID_HANDLE_VALUE) return trouble("cannot open standard input");
    si.hStdOutput = tool_io::inheritable_open(stdout_path, GENERIC_WRITE, CREATE_ALWAYS);
    si.hStdError = tool_io::inheritable_open(stderr_path, GENERIC_WRITE, CREATE_ALWAYS);
    if (si.hStdOutput == INVALID_HANDLE_VALUE || si.hStdError == INVALID_HANDLE_VALUE)
        return trouble("cannot make the output files");

    // The stand-ins log every start to one file and do the interpreter's copies themselves.
    std::vector<sc::kit::env_setting> env = {{"COMSPEC", sc::kit::shell},
                                             {"SC_CHILD_LOG", log_path},
                                             {"SC_SHELL_COPY", std::string("1")},
                                             {"NUVOR_EXIT", std::nullopt},
                                             {"RAVOLINEX_EXIT", std::nullopt}};
    env.insert(env.end(), c.env.begin(), c.env.end());
    // Outside C:\KVRA, so that the files there compare the same both ways.
    env.push_back({"SETCONTROL_JOURNAL", with_journal ? std::optional<std::string>(journal_path) : std::nullopt});
    std::string environment = environment_block(env);

    // The controller under test, or a program of the release beside the kit.
    const std::string program = c.program_file.empty() ? kit.controller : kit.folder + "\\" + c.program_file;
    if (!exists(program)) {
        outcome.skipped = true;
        outcome.trouble = c.program_file + " is not beside the kit in " + kit.folder;
        return outcome;
    }
    std::string line = c.command_line ? *c.command_line : program;
    sc::kit::case_job job;
    std::optional<echo_off> quiet_console;
    if (console != INVALID_HANDLE_VALUE) quiet_console.emplace();
    bool started = job.start(program, line, environment.data(), c.current_directory, si);
    DWORD start_error = GetLastError();
    const HANDLE given[3] = {si.hStdInput, si.hStdOutput, si.hStdError};
    if (si.hStdInput) CloseHandle(si.hStdInput);
    CloseHandle(si.hStdOutput);
    CloseHandle(si.hStdError);
    if (!started) {
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetLastError(start_error);
        outcome.kit_start_failed = true;
        return trouble("cannot start " + program + " in a job of its own");
    }
    running_case = &job;
    // A controller waiting for ever (a pause with nobody to answer) must not hold the kit.
    lock.release();
    DWORD status = 0;
    bool ended = job.wait_for_program(case_limit_seconds * 1000, status);
    lock.take();
    // The case is over only when every process it started has ended: none may still hold or
    // change C:\KVRA when the next case lays it out.
    job.end_all();
    outcome.processes = job.processes_started();
    running_case = nullptr;
    quiet_console.reset();
    outcome.hit_limit = !ended;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    kvra_is_ours = true;  // whatever the controller made there is the kit's to remove

    // Every child is one of the kit's stand-ins, of the kit's own width but for a calculation
    // program of the other width.
    const int own_width = static_cast<int>(sizeof(void*));
    const std::uint8_t flags[3] = {sc::kit::stdin_flags(c.input_kind), 0x81, 0x81};
    const std::int64_t handles[3] = {c.input_kind == sc::kit::input::none ? -1 : reinterpret_cast<INT_PTR>(given[0]),
                                     reinterpret_cast<INT_PTR>(given[1]), reinterpret_cast<INT_PTR>(given[2])};
    children_seen seen = children_logged(log_path);
    outcome.starts_logged = static_cast<unsigned long>(seen.command_lines.size());
    std::vector<std::string> types_expected(c.children.size(), sc::kit::std_types(c.input_kind)), blocks_expected;
    std::vector<std::string> own_expected(c.children.size(), sc::kit::own_types(flags, handles));
    for (const std::string& child : c.children) {
        bool other = c.calculation_other_width && child.rfind(sc::kit::calculation, 0) == 0;
        std::string block = sc::kit::handover_block(flags, handles, other ? (own_width == 8 ? 4 : 8) : own_width);
        blocks_expected.push_back(std::to_string(block.size()) + " " + tool_io::hex(block.data(), block.size()));
    }

    std::vector<comparison> all = {
        {"standard output", c.out, file_or_absent(stdout_path)},
        {"standard error", c.err, file_or_absent(stderr_path)},
        {"exit status", std::to_string(c.status), ended ? std::to_string(status)
              : "(still running at the case limit of " + std::to_string(case_limit_seconds) +
                    " s, --case-limit; ended by the kit)"},
        {"children's command lines", joined(c.children), joined(seen.command_lines)},
        {"children's standard handle types", joined(types_expected), joined(seen.types)},
        {"children's hand-over blocks", joined(blocks_expected), joined(seen.blocks)},
        {"children's own handles (the type behind each handed-over handle)", joined(own_expected), joined(seen.own)},
        {"C:\\KVRA exists", c.folder_left ? "yes" : "no", exists(kvra) ? "yes" : "no"},
    };
    for (const sc::kit::file_bytes& f : c.files)
        all.push_back({"C:\\KVRA\\" + f.name, f.bytes ? *f.bytes : "(no file)", file_or_absent(kvra + "\\" + f.name)});
    if (with_journal) {
        all.push_back(journal_comparison(c, journal_path));
        tool_io::read_whole_file(journal_path, outcome.journal);
    }
    for (comparison& each : all)
        if (each.expected != each.actual) outcome.differences.push_back(each);
    outcome.passed = outcome.differences.empty();
    return outcome;
}

// What a failed run saw: the processes against the starts logged, each difference with its
// first offset and both byte strings escaped, and the controller's journal when it kept one.
std::string failure_details(const case_outcome& result) {
    std::string text;
    if (!result.trouble.empty()) text += "  not run: " + result.trouble + "\r\n";
    else
        text += "  processes in the case's job: " + std::to_string(result.processes) +
                " (the controller and the programs it started); starts the stand-ins logged: " +
                std::to_string(result.starts_logged) + "\r\n";
    for (const comparison& d : result.differences)
        text += "  " + d.what + ": first difference at offset " + first_difference(d.expected, d.actual) +
                "\r\n    expected: " + escaped(d.expected) + "\r\n    actual:   " + escaped(d.actual) + "\r\n";
    if (!result.journal.empty()) {
        text += "  the controller's journal of this run:\r\n";
        for (std::size_t at = 0; at < result.journal.size();) {
            std::size_t end = result.journal.find('\n', at);
            end = end == std::string::npos ? result.journal.size() : end + 1;
            std::string line = result.journal.substr(at, end - at);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            text += "    " + line + "\r\n";
            at = end;
        }
    }
    return text;
}

// ---- The machine's facts ---------------------------------------------------------------------

std::string sha256_of(const std::string& path) {
    std::string bytes;
    if (!tool_io::read_whole_file(path, bytes)) return "(cannot read the file)";
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    unsigned char digest[32] = {};
    bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
              BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(bytes.size()),
                         digest, sizeof digest) == 0;
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok ? tool_io::hex(reinterpret_cast<const char*>(digest), sizeof digest) : "(no SHA-256 on this machine)";
}

std::string version_resource(const std::string& path) {
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return "(none)";
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return "(unreadable)";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

std::string machine_facts(const std::string& controller) {
    // RtlGetVersion tells the true version; GetVersionEx is capped by the manifest.
    using rtl_get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    auto get = reinterpret_cast<rtl_get_version>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    if (get) get(&version);
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    bool windows64 = sizeof(void*) == 8 || wow64;
    std::string facts;
    facts += "Windows version: " + std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
             ", build " + std::to_string(version.dwBuildNumber) + "\r\n";
    facts += std::string("Windows width: ") + (windows64 ? "64-bit" : "32-bit") + "\r\n";
    facts += "ANSI code page: " + std::to_string(GetACP()) + "\r\n";
    facts += "Controller: " + controller + "\r\n";
    facts += "Controller version resource: " + version_resource(controller) + "\r\n";
    facts += "Controller SHA-256: " + sha256_of(controller) + "\r\n";
    facts += std::string("Kit version: ") + SC_KIT_VERSION + (sizeof(void*) == 8 ? " (x64)" : " (x86)") + "\r\n";
    return facts;
}

// ---- Windows Sandbox -------------------------------------------------------------------------

std::string xml_text(const std::string& text) {
    std::string escaped_text;
    for (char ch : text) {
        if (ch == '&') escaped_text += "&amp;";
        else if (ch == '<') escaped_text += "&lt;";
        else if (ch == '>') escaped_text += "&gt;";
        else escaped_text.push_back(ch);
    }
    return escaped_text;
}

// The shipped pattern (kit/setcontrol-accept.wsb) with its two host folders filled in, in order:
// the release folder (x64 and x86), mapped read-only, and the results folder, writable, where the
// kit run at logon writes its report and its output.
std::string sandbox_config(const std::string& release_folder, const std::string& results_folder) {
    std::string text = sandbox_pattern;
    std::size_t at = 0;
    for (const std::string& folder : {release_folder, results_folder}) {
        std::size_t open = text.find("<HostFolder>", at) + 12, close = text.find("</HostFolder>", open);
        text.replace(open, close - open, xml_text(folder));
        at = open;
    }
    return text;
}

std::string own_folder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path, length);
    std::size_t slash = text.find_last_of('\\');
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

std::string full_path(const std::string& path) {
    char full[MAX_PATH] = {};
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length && length < MAX_PATH ? std::string(full, length) : path;
}

const char* const usage =
    "usage: setcontrol-accept [--controller PATH] [--only NAME...] [--list] [--keep-report-dir DIR]\r\n"
    "                         [--case-limit SECONDS]\r\n"
    "       setcontrol-accept --write-sandbox-config\r\n";

// A whole number of seconds from 1 to a day; anything else is refused rather than guessed at.
bool seconds_value(const std::string& text, DWORD& seconds) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    seconds = static_cast<DWORD>(std::stoul(text));
    return seconds >= 1 && seconds <= 86400;
}

}  // namespace

int main(int argc, char** argv) {
    const sc::kit::run_start start = sc::kit::started_now();
    kit_files kit;
    kit.folder = own_folder();
    kit.controller = kit.folder + "\\setcontrol.exe";
    // The release folder holds x64\ and x86\, each with its own stand-ins.
    std::string other = full_path(kit.folder + (sizeof(void*) == 8 ? "\\..\\x86" : "\\..\\x64"));
    if (exists(other + "\\nuvor_standin.exe")) kit.other_width = other;
    std::vector<std::string> only;
    std::string report_dir = ".", options;
    bool list = false, sandbox = false;
    DWORD case_limit = 600;  // generous: a 32-bit start under emulation takes minutes
    for (int i = 1; i < argc; ++i) options += (i > 1 ? " " : "") + std::string(argv[i]);
    // A run that does not go ahead still leaves a report saying so, in place of any older one
    // that would otherwise look current.
    auto refuse = [&](const std::string& why) {
        err("setcontrol-accept: " + why + "\r\n");
        std::string report = "setcontrol-accept report\r\n\r\nRefused: " + why + "\r\n\r\n" +
                             sc::kit::run_lines(start, options) + machine_facts(kit.controller) +
                             "\r\nNo case was run: this is no acceptance of the machine.\r\n";
        std::string report_path = report_dir + "\\" + report_name;
        if (!tool_io::write_whole_file(report_path, report)) err("setcontrol-accept: cannot write " + report_path + "\r\n");
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--case-limit") {
            if (i + 1 >= argc || !seconds_value(argv[i + 1], case_limit)) {
                err(usage);
                return refuse("--case-limit takes a whole number of seconds from 1 to 86400");
            }
            ++i;
        } else if (a == "--controller" && i + 1 < argc) {
            kit.controller = full_path(argv[++i]);
        } else if (a == "--only" && i + 1 < argc) {
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) only.push_back(argv[++i]);
        } else if (a == "--list") {
            list = true;
        } else if (a == "--keep-report-dir" && i + 1 < argc) {
            report_dir = argv[++i];
        } else if (a == "--write-sandbox-config") {
            sandbox = true;
        } else {
            err(usage);
            return refuse("an option it does not know: " + a);
        }
    }

    std::vector<acceptance_case> all = sc::kit::cases(), chosen;
    for (const std::string& name : only) {
        bool known = false;
        for (const acceptance_case& c : all) known = known || c.name == name;
        if (!known) return refuse("no case named " + name + " (--list shows them)");
    }
    for (const acceptance_case& c : all) {
        bool wanted = only.empty();
        for (const std::string& name : only) wanted = wanted || c.name == name;
        if (wanted) chosen.push_back(c);
    }
    if (list) {
        for (const acceptance_case& c : all) out(c.name + "  " + c.shows + "\r\n");
        return 0;
    }
    if (sandbox) {
        // The whole release, both widths, so that the sandbox skips no case for want of stand-ins.
        std::string release = full_path(kit.folder + "\\..");
        for (const char* needed : {"\\x64\\setcontrol-accept.exe", "\\x86\\nuvor_standin.exe"})
            if (!exists(release + needed)) {
                err("setcontrol-accept: " + release + " is not a whole release folder (no " + (needed + 1) +
                    "); unpack the whole zip and run the kit from its x64 or x86 folder\r\n");
                return 2;
            }
        std::string results = full_path("setcontrol-accept-results");
        CreateDirectoryA(results.c_str(), nullptr);
        if (!tool_io::write_whole_file("setcontrol-accept.wsb", sandbox_config(release, results))) {
            err("setcontrol-accept: cannot write setcontrol-accept.wsb here\r\n");
            return 2;
        }
        out("setcontrol-accept.wsb written: it maps " + release + " (x64 and x86) read-only and " + results +
            " for the report; the sandbox runs x64\\setcontrol-accept.exe\r\n");
        return 0;
    }

    // One kit at a time: a second would take the first one's C:\KVRA for a folder left behind. A
    // stopped kit's hold ends with it.
    HANDLE one_kit = CreateMutexA(nullptr, FALSE, "Local\\setcontrol-accept");
    DWORD waited = one_kit ? WaitForSingleObject(one_kit, 0) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return refuse("another run of this kit is going on");

    // C:\KVRA is used only when it is the kit's own: a folder left by a stopped kit carries the
    // kit's file and goes; any other is refused and not touched.
    if (exists(kvra)) {
        if (!folder_made_by_kit())
            return refuse(
                "C:\\KVRA exists and was not made by this kit; run it on a staging machine or in "
                "Windows Sandbox (setcontrol-accept --write-sandbox-config) instead");
        kvra_is_ours = true;
        remove_tree(kvra);
        if (exists(kvra)) return refuse("cannot remove C:\\KVRA left by an earlier run of this kit");
    }
    for (const char* tool : {"record_shell.exe", "nuvor_standin.exe", "ravolinex_standin.exe"}) {
        if (!exists(kit.folder + "\\" + tool))
            return refuse(std::string(tool) + " is missing beside the kit in " + kit.folder);
    }
    if (!exists(kit.controller)) return refuse("no controller at " + kit.controller);

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Folders of kits that were stopped before they could remove them; no other kit is running.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(temp) + "setcontrol-accept-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(std::string(temp) + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    temp_folder = std::string(temp) + "setcontrol-accept-" + std::to_string(GetCurrentProcessId());
    InitializeCriticalSection(&kit_lock);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    if (!CreateDirectoryA(temp_folder.c_str(), nullptr)) {
        temp_folder.clear();
        return refuse("cannot make a folder in %TEMP%");
    }
    if (!make_kvra()) {
        clean_up();
        return refuse("cannot make C:\\KVRA");
    }

    std::string failures, skips, times, run_again;
    int passed = 0, failed = 0, skipped = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const acceptance_case& c = chosen[i];
        const std::string counter = "[" + std::to_string(i + 1) + "/" + std::to_string(chosen.size()) + "] ";
        out(counter + c.name + " ... ");
        const ULONGLONG case_start = GetTickCount64();
        // Each case twice: as it is, then with the run journal on, which must change nothing. A run
        // whose start the system failed runs once more, and the report keeps what it saw.
        const char* way = "";
        auto run_as = [&](bool with_journal) {
            case_outcome outcome = run_case(c, kit, temp_folder, with_journal, case_limit);
            if (!outcome.start_failed_by_system(c)) return outcome;
            run_again += "\r\nCase " + c.name + way + ": run again, its first run saw a start the system failed\r\n" +
                         failure_details(outcome);
            return run_case(c, kit, temp_folder, with_journal, case_limit);
        };
        case_outcome result = run_as(false);
        if (!result.skipped && result.passed) {
            way = " (with SETCONTROL_JOURNAL set)";
            result = run_as(true);
        }
        const char* verdict = result.skipped ? "SKIP" : result.passed ? "PASS" : "FAIL";
        times += "  " + counter + c.name + ": " + verdict + ", " + sc::kit::seconds_since(case_start) + "\r\n";
        out(std::string(verdict) + "\r\n");
        if (result.skipped) {
            ++skipped;
            skips += "  " + c.name + ": " + result.trouble + "\r\n";
            continue;
        }
        if (result.passed) {
            ++passed;
            continue;
        }
        ++failed;
        failures += "\r\nCase " + c.name + way + ": " + c.shows + "\r\n";
        if (result.hit_limit)
            failures += "  hit the case limit of " + std::to_string(case_limit) +
                        " s (--case-limit): the kit ended the controller and all it had started\r\n";
        failures += failure_details(result);
    }
    {
        holding_kit_lock lock;
        clean_up();
        kvra_is_ours = false;
        temp_folder.clear();
    }

    std::string closing = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
                          std::to_string(skipped) + " skipped\r\n";
    std::string report = "setcontrol-accept report\r\n\r\n" + sc::kit::run_lines(start, options) +
                         machine_facts(kit.controller) + sc::kit::cases_line(chosen.size(), all.size(), !only.empty()) +
                         "Case limit: " + std::to_string(case_limit) + " s\r\n" +
                         "Run time: " + sc::kit::seconds_since(start.ticks) + "\r\n\r\n" + closing +
                         "\r\nCase run times\r\n" + times +
                         (run_again.empty() ? std::string() : "\r\nCases run again\r\n" + run_again) +
                         (skips.empty() ? std::string() : "\r\nSkipped cases\r\n" + skips) +
                         (failures.empty() ? std::string() : "\r\nFailed cases\r\n" + failures);
    std::string report_path = report_dir + "\\" + report_name;
    if (!tool_io::write_whole_file(report_path, report)) err("setcontrol-accept: cannot write " + report_path + "\r\n");
    out(closing);
    return failed == 0 ? 0 : 1;
}
