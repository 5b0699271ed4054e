// The end-to-end harness (see harness.h): the Linux side that prepares a run, starts the Windows
// launcher under Wine, types console input on a pseudo-terminal, and collects the results.
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#ifndef SC_WINDOWS_BIN
#error "SC_WINDOWS_BIN (the win64 bin folder) must be defined"
#endif
#ifndef SC_WINE_PREFIX
#error "SC_WINE_PREFIX (the e2e tests' Wine prefix) must be defined"
#endif

namespace sc::e2e {

namespace fs = std::filesystem;
using steady = std::chrono::steady_clock;

namespace {

// Wine's 64-bit loader, given by absolute path because execve does no PATH search.
constexpr const char* wine64 = "/usr/lib/wine/wine64";
constexpr const char* run_folder = "SC-E2E";  // C:\SC-E2E: the launcher's control and result files
constexpr const char* sync_line = "SC-E2E-SYNC";  // typed first, read by the launcher (launcher.cpp)

// Chooses the folder of built executables. win64 is the default; win32 works only when
// SC_WINDOWS32_BIN was defined at compile time and is a harness_error otherwise.
fs::path bin_dir(build from = build::win64) {
#ifdef SC_WINDOWS32_BIN
    if (from == build::win32) return fs::path(SC_WINDOWS32_BIN);
#else
    if (from == build::win32) throw harness_error("the win32 bin folder is not configured (SC_WINDOWS32_BIN)");
#endif
    return fs::path(SC_WINDOWS_BIN);
}

// Removed and remade at each attempt, so no file from an earlier run is read as this run's.
fs::path run_dir() { return drive_c() / run_folder; }

// The Windows path of a run-folder file; for example win_run("RESULT") gives C:\SC-E2E\RESULT.
std::string win_run(const char* name) { return std::string("C:\\") + run_folder + "\\" + name; }

// Upper-cases ASCII letters only, so the search for C00000E5 in the launcher's texts ignores
// letter case.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Returns the Windows path of a built tool, and throws with a hint to build when the .exe is
// absent.
std::string built(std::string_view name, build from) {
    fs::path p = bin_dir(from) / (std::string(name) + ".exe");
    if (!fs::exists(p)) throw harness_error("not built: " + p.string() + " (build the Windows configurations: scripts/build.sh)");
    return windows_path(p);
}

// system.reg is taken as the sign that the prefix was made; without it, every run stops and says
// how to make one.
void require_prefix() {
    if (!fs::exists(prefix() / "system.reg"))
        throw harness_error("no Wine prefix at " + prefix().string() +
                            ": run the e2e tests through ctest, whose fixture makes it (or run "
                            "tests/e2e/wine_fixture.sh setup " + prefix().string() + ")");
}

// Two hex digits per byte in either case, so "410d" gives "A\r". An odd length or a non-hex
// character is a harness_error.
std::string hex_decode(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw harness_error("bad hex digit in a tool log");
    };
    if (hex.size() % 2 != 0) throw harness_error("odd hex string in a tool log");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return out;
}

// The lines of a tool log, line ends (LF or CR LF) removed.
std::vector<std::string> log_lines(std::string_view windows_log) {
    // A missing log gives no lines rather than an error.
    fs::path p = host_path(windows_log);
    std::vector<std::string> lines;
    if (!fs::exists(p)) return lines;
    std::string text = read_file(p);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without LF is kept. Text that ends in LF gives no empty trailing line,
        // because at then equals the size and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // Only one CR is stripped, so CR CR LF keeps one CR.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// "none" maps to no_std_handle. Any other word must be decimal, or stoul throws.
std::uint32_t parse_type(const std::string& word) {
    if (word == "none") return no_std_handle;
    return static_cast<std::uint32_t>(std::stoul(word));
}

// A fixed, small Linux environment for Wine, so a run does not depend on the caller's.
std::vector<std::string> wine_environment() {
    // WINEDEBUG=-all keeps Wine's debug output out of LAUNCHER.ERR. The overrides leave mscoree
    // and mshtml empty and disable winemenubuilder.exe.
    std::vector<std::string> env = {
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "WINEPREFIX=" + prefix().string(),
        "WINEDEBUG=-all",
        "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d",
        "LANG=C.UTF-8",
    };
    // From the caller, only HOME, USER and LOGNAME pass through, and only when they are set.
    for (const char* name : {"HOME", "USER", "LOGNAME"})
        if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    return env;
}

// Owns one descriptor and closes it once, at reset or destruction; copying is deleted so that two
// guards never close the same descriptor.
struct fd_guard {
    int fd = -1;
    fd_guard() = default;
    explicit fd_guard(int f) : fd(f) {}
    fd_guard(const fd_guard&) = delete;
    fd_guard& operator=(const fd_guard&) = delete;
    ~fd_guard() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// O_CLOEXEC keeps the descriptor out of exec'd programs. The child gets its own copies through
// dup2, which leaves that flag off the new descriptor.
int open_or_throw(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) throw harness_error("cannot open " + p.string() + ": " + std::strerror(errno));
    return fd;
}

// Reads and drops what Wine's console host writes to the terminal (echo, cursor moves), so it
// never blocks on a full terminal; waits at most `ms`.
void drain(int master, int ms) {
    // Each call does at most one 4096-byte read, so callers call it in a loop.
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
        char buffer[4096];
        // The bytes read are discarded; a failed read is ignored and retried at the next poll.
        [[maybe_unused]] ssize_t got = ::read(master, buffer, sizeof buffer);
    }
}

// A retry says why: Wine's error 1359 on a start, or a launcher that Wine ended before it ran a
// line of its own (no result, nothing on its output or error), both seen on a loaded machine.
enum class attempt_end { done, retry_1359, retry_launcher_lost };

// One attempt: write the control file, start wine64 on launcher.exe, type console input if asked,
// wait up to the timeout plus 30 s, then turn RESULT into r or a retry reason. When last_attempt
// is set, no retry is asked for.
attempt_end run_once(const run_request& s, result& r, bool last_attempt) {
    require_prefix();
    fs::path launcher = bin_dir() / "launcher.exe";
    if (!fs::exists(launcher)) throw harness_error("not built: " + launcher.string());
    if (s.program.empty()) throw harness_error("run_request.program is empty");

    fs::path dir = run_dir();
    // Clearing first matters, because RESULT, SYNCED and STDOUT are later read as signs of how far
    // the launcher got.
    fs::remove_all(dir);
    fs::create_directories(dir);

    // The control file: zero-ended KEY, VALUE pairs (tests/tools/launcher.cpp).
    std::string control;
    // Each field appends key and value, each followed by a zero byte; for example field("cwd", "")
    // adds "cwd\0\0".
    auto field = [&control](std::string_view key, std::string_view value) {
        control.append(key).push_back('\0');
        control.append(value).push_back('\0');
    };
    field("program", s.program);
    // With no command line, the program path is used as the whole command line.
    field("cmdline", s.command_line.value_or(s.program));
    field("cwd", s.current_directory);
    // Changes are written in the order they were made, so a later set or unset of the same name
    // follows the earlier one.
    for (const env_change& c : s.env) {
        if (c.value) field("set", c.name + "=" + *c.value);
        else field("unset", c.name);
    }
    switch (s.input_mode) {
    case input_kind::bytes:
        write_file(dir / "STDIN", s.input);
        field("stdin", win_run("STDIN"));
        break;
    case input_kind::closed: field("stdin", "*closed"); break;
    // Console input also names the sync line and the SYNCED and GO files for the handshake below.
    case input_kind::console:
        field("stdin", "*console");
        field("sync", sync_line);
        field("synced", win_run("SYNCED"));
        field("go", win_run("GO"));
        break;
    }
    field("stdout", win_run("STDOUT"));
    field("stderr", win_run("STDERR"));
    // Only share::read is written as hold_read; every other sharing becomes hold_none.
    for (const held_file& h : s.hold) field(h.sharing == share::read ? "hold_read" : "hold_none", h.path);
    // The launcher's own limit, in milliseconds; the harness waits 30 s longer than this.
    field("timeout_ms", std::to_string(s.timeout.count()));
    field("result", win_run("RESULT"));
    field("handles", win_run("HANDLES"));
    write_file(dir / "CONTROL", control);

    // Everything the child needs is prepared before fork: only async-signal-safe calls follow it.
    std::vector<std::string> env = wine_environment();
    // env must outlive envp, whose pointers point into env's strings.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // argv is the wine64 path, then the launcher's Linux path, then the control file's Windows
    // path.
    std::string arg0 = wine64, arg1 = launcher.string(), arg2 = win_run("CONTROL");
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    std::string cwd = drive_c().string();

    // The launcher's own output goes to files, which are read after it ends to spot Wine errors.
    fd_guard out(open_or_throw(dir / "LAUNCHER.OUT", O_WRONLY | O_CREAT | O_TRUNC));
    fd_guard err(open_or_throw(dir / "LAUNCHER.ERR", O_WRONLY | O_CREAT | O_TRUNC));
    fd_guard in, master;
    if (s.input_mode == input_kind::console) {
        // The master side receives the typed input; O_NOCTTY stops the harness from taking the
        // terminal as its controlling terminal.
        master.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master.fd < 0 || ::grantpt(master.fd) != 0 || ::unlockpt(master.fd) != 0)
            throw harness_error(std::string("cannot make a pseudo-terminal: ") + std::strerror(errno));
        char name[128];
        if (::ptsname_r(master.fd, name, sizeof name) != 0) throw harness_error("ptsname_r failed");
        // The slave side becomes the launcher's standard input.
        in.fd = open_or_throw(name, O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(in.fd, &t);
        ::cfmakeraw(&t);  // bytes reach Wine's console host as typed; it sets its own modes
        ::tcsetattr(in.fd, TCSANOW, &t);
        // The terminal gets a window size of 25 rows by 80 columns.
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ::ioctl(in.fd, TIOCSWINSZ, &ws);
    } else {
        // Other input modes give the process /dev/null as stdin; the program's own input is named
        // in the control file.
        in.fd = open_or_throw("/dev/null", O_RDONLY);
    }

    pid_t pid = ::fork();
    if (pid < 0) throw harness_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0) {
        ::setsid();  // no controlling terminal: a hang-up must not signal Wine
        ::dup2(in.fd, 0);
        ::dup2(out.fd, 1);
        ::dup2(err.fd, 2);
        // Exit 126 if the folder change fails, 127 if execve returns; neither leaves a RESULT
        // file, and both are handled below with the other launcher failures.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    auto started = steady::now();
    // The harness's own limit is the request's timeout plus 30 s, so the launcher's timeout comes
    // due first.
    auto deadline = started + s.timeout + std::chrono::seconds(30);

    if (s.input_mode == input_kind::console) {
        // Wine's console host reads the terminal only while a console read waits. So everything
        // is typed at once, the sync line first; the launcher's read of the sync line makes the
        // console host take all of it in; then the terminal may be hung up and the program start.
        std::string typed = std::string(sync_line) + "\r";
        for (const std::string& line : s.console_lines) typed += line + "\r";
        std::size_t at = 0;
        // The handshake has its own 30 s limit, separate from the run's deadline.
        auto give_up = steady::now() + std::chrono::seconds(30);
        // Kills and reaps the launcher before throwing, and adds what it wrote to its error
        // output.
        auto fail = [&](const std::string& why) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            std::string detail = file_exists(dir / "LAUNCHER.ERR") ? read_file(dir / "LAUNCHER.ERR") : "";
            throw harness_error(why + " " + detail);
        };
        int stable = 0;  // consecutive checks that found the typed bytes all taken
        // The handshake ends after five rounds in a row, each up to about 10 ms apart, in which
        // all bytes are written, SYNCED exists and nothing is queued. A round that falls short
        // resets the count.
        while (stable < 5) {
            if (at < typed.size()) {
                // After a partial write, the rest goes out in the next round.
                ssize_t put = ::write(master.fd, typed.data() + at, typed.size() - at);
                if (put > 0) at += static_cast<std::size_t>(put);
            }
            int waiting = 0;
            ::ioctl(in.fd, TIOCINQ, &waiting);  // typed bytes not yet read by the console host
            bool synced = fs::exists(dir / "SYNCED");
            stable = at == typed.size() && synced && waiting == 0 ? stable + 1 : 0;
            // A RESULT file before SYNCED means the launcher ended before its sync read.
            if (!synced && file_exists(dir / "RESULT")) fail("the launcher failed before its console was ready:");
            if (steady::now() > give_up) fail("Wine's console did not take the typed lines within 30 s:");
            drain(master.fd, 10);
        }
        // On hang-up, both terminal ends are closed before the program is started.
        if (s.hang_up) {
            in.reset();
            master.reset();
        }
        // The empty GO file lets the launcher start the program once the typed input has been
        // taken in.
        write_file(dir / "GO", "");
    }
    // The parent no longer needs its copy of the stdin source; after a hang-up it is already
    // closed, and reset does nothing.
    in.reset();

    int status = 0;
    // Polls with WNOHANG instead of blocking, so the terminal keeps being drained and the deadline
    // keeps being checked.
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (steady::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw harness_error("the launcher did not end " + std::to_string(s.timeout.count()) +
                                " ms + 30 s after it started; Wine processes of the test may be left running");
        }
        if (master.fd >= 0) drain(master.fd, 10);
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    master.reset();

    // Error output, then standard output; both are searched below for 1359 and used to recognise a
    // lost launcher.
    std::string launcher_err = read_file(dir / "LAUNCHER.ERR") + read_file(dir / "LAUNCHER.OUT");
    auto mentions_1359 = [](const std::string& text) {
        std::string u = upper(text);
        // Either 1359 or C00000E5 counts, in any letter case.
        return u.find("1359") != std::string::npos || u.find("C00000E5") != std::string::npos;
    };
    fs::path result_file = dir / "RESULT";
    if (!fs::exists(result_file)) {
        if (!last_attempt && mentions_1359(launcher_err)) return attempt_end::retry_1359;
        // Without its STDOUT file the launcher never reached the program: nothing ran twice.
        if (!last_attempt && launcher_err.empty() && !fs::exists(dir / "STDOUT"))
            return attempt_end::retry_launcher_lost;
        std::ostringstream m;
        m << "the launcher ended without a result (wait status " << status << "): " << launcher_err;
        throw harness_error(m.str());
    }
    std::string outcome = read_file(result_file);
    while (!outcome.empty() && (outcome.back() == '\n' || outcome.back() == '\r')) outcome.pop_back();
    r.out = read_file(dir / "STDOUT");
    r.err = file_exists(dir / "STDERR") ? read_file(dir / "STDERR") : std::string();
    // The number follows the 5-character "exit " prefix; "exit 4294967295" gives 4294967295, kept
    // as uint32.
    if (outcome.rfind("exit ", 0) == 0) {
        r.exit_code = static_cast<std::uint32_t>(std::stoull(outcome.substr(5)));
        std::istringstream handles(read_file(dir / "HANDLES"));
        // One number per standard handle; a short or non-numeric file fails the stream, and the
        // next line throws.
        for (std::int64_t& h : r.std_handles) handles >> h;
        if (!handles) throw harness_error("the launcher's handles file is malformed");
        return attempt_end::done;
    }
    // On timeout, the output so far stays in r, unless the request treats a timeout as an error.
    if (outcome == "timeout") {
        if (s.timeout_is_error)
            throw harness_error(s.program + " did not end within " + std::to_string(s.timeout.count()) +
                                " ms and was ended; its standard output so far: \"" + r.out + "\", standard error: \"" +
                                r.err + "\"");
        r.timed_out = true;
        return attempt_end::done;
    }
    // Of the launcher's errors, only CreateProcessA failing with 1359 is retried; any other throws
    // with its outcome and output.
    if (outcome.rfind("error CreateProcessA 1359", 0) == 0 && !last_attempt) return attempt_end::retry_1359;
    throw harness_error("the launcher could not run " + s.program + ": " + outcome + " " + launcher_err);
}

}  // namespace

// ---- Places ---------------------------------------------------------------------------------

fs::path prefix() { return fs::path(SC_WINE_PREFIX); }
fs::path drive_c() { return prefix() / "drive_c"; }
fs::path kvra() { return drive_c() / "KVRA"; }
fs::path tools_dir() { return drive_c() / "TOOLS"; }

fs::path host_path(std::string_view windows_path) {
    if (windows_path.size() < 3 || windows_path[1] != ':' || (windows_path[2] != '\\' && windows_path[2] != '/'))
        throw harness_error("not an absolute Windows path: " + std::string(windows_path));
    // Clearing bit 0x20 upper-cases an ASCII letter, so 'c' and 'C' both map to drive_c().
    char drive = static_cast<char>(windows_path[0] & ~0x20);
    std::string rest(windows_path.substr(3));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    if (drive == 'C') return drive_c() / rest;
    if (drive == 'Z') return fs::path("/") / rest;
    throw harness_error("no Linux path for drive " + std::string(1, drive) + ": " + std::string(windows_path));
}

std::string windows_path(const fs::path& linux_path) {
    fs::path p = fs::absolute(linux_path).lexically_normal();
    fs::path c = drive_c().lexically_normal();
    fs::path rel = p.lexically_relative(c);
    std::string out;
    // An empty relative path, or one starting with "..", lies outside drive_c; "." is drive_c
    // itself and gives C:\.
    if (!rel.empty() && *rel.begin() != "..") {
        out = "C:\\" + (rel == "." ? std::string() : rel.generic_string());
    } else {
        out = "Z:" + p.generic_string();
    }
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// For example, ("command_status", 1, 2, 3) gives "command_status=1 error_code=2 os_error=3" and
// then CR LF.
std::string status_line(std::string_view name, int status, int error_code, std::uint32_t os_error) {
    return std::string(name) + "=" + std::to_string(status) + " error_code=" + std::to_string(error_code) +
           " os_error=" + std::to_string(os_error) + "\r\n";
}

// Replaces time, ms and pid values with T, M and P, so journals of two runs compare equal when
// only those differ.
std::string steady_journal(const std::string& journal) {
    std::string text = std::regex_replace(journal, std::regex("\"time\":\"[0-9T:.Z-]+\""), "\"time\":T");
    text = std::regex_replace(text, std::regex("\"ms\":[0-9]+"), "\"ms\":M");
    return std::regex_replace(text, std::regex("\"pid\":[0-9]+"), "\"pid\":P");
}

// Returns why 32-bit runs cannot happen, or nullopt when they can.
std::optional<std::string> i686_unavailable() {
#ifndef SC_WINDOWS32_BIN
    return std::string("the i686 build is not configured (SC_WINDOWS32_BIN is not set)");
#endif
    // The fixture leaves this file, holding the reason, only when 32-bit programs cannot run.
    fs::path why = prefix().string() + ".no-i686";
    if (!fs::exists(why)) return std::nullopt;
    std::string text = read_file(why);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// ---- Files ----------------------------------------------------------------------------------

void clear_kvra() {
    // Both folders are removed and remade, so each test starts with no data files or tools.
    for (const fs::path& p : {kvra(), tools_dir()}) {
        fs::remove_all(p);
        fs::create_directories(p);
    }
}

void write_file(const fs::path& linux_path, std::string_view bytes) {
    // Parent folders are made as needed, and the file is replaced, not appended to.
    if (linux_path.has_parent_path()) fs::create_directories(linux_path.parent_path());
    std::ofstream f(linux_path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write shows in the stream state and throws.
    if (!f) throw harness_error("cannot write " + linux_path.string());
}

std::string read_file(const fs::path& linux_path) {
    std::ifstream f(linux_path, std::ios::binary);
    if (!f) throw harness_error("cannot read " + linux_path.string());
    // Reads the whole file in binary mode, so CR LF stays as written.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool file_exists(const fs::path& linux_path) { return fs::exists(linux_path); }

void write_kvra(std::string_view name, std::string_view bytes) {
    write_file(host_path("C:\\KVRA\\" + std::string(name)), bytes);
}

std::string read_kvra(std::string_view name) { return read_file(host_path("C:\\KVRA\\" + std::string(name))); }

std::vector<std::string> list_kvra() {
    std::vector<std::string> names;
    if (!fs::exists(kvra())) return names;
    // Walks subfolders too, but lists only files, as KVRA-relative paths with backslashes, sorted
    // for a stable order.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kvra())) {
        if (e.is_directory()) continue;
        std::string name = e.path().lexically_relative(kvra()).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, file_facts> kvra_facts() {
    std::map<std::string, file_facts> facts;
    for (const std::string& name : list_kvra())
        facts[name] = {read_kvra(name), fs::last_write_time(host_path("C:\\KVRA\\" + name))};
    return facts;
}

void date_kvra_files_back() {
    // 400 days before now, so a file the check rewrote, even at once, shows a new time.
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const std::string& name : list_kvra()) fs::last_write_time(host_path("C:\\KVRA\\" + name), past);
}

// ---- Programs -------------------------------------------------------------------------------

std::string tool(std::string_view name, build from) { return built(name, from); }

std::string setcontrol(build from) { return built("setcontrol", from); }

// Copies a built tool to a Windows path, making its folders and replacing any earlier copy; the
// Windows path it returns can serve as run_request.program.
std::string install_tool(std::string_view name, std::string_view windows_path, build build_from) {
    fs::path from = bin_dir(build_from) / (std::string(name) + ".exe");
    if (!fs::exists(from)) throw harness_error("not built: " + from.string());
    fs::path to = host_path(windows_path);
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return std::string(windows_path);
}

// ---- Running --------------------------------------------------------------------------------

run_request& run_request::set(std::string name, std::string value) {
    // Changes are kept in order, not merged, so a set and then an unset of one name write both
    // fields.
    env.push_back({std::move(name), std::move(value)});
    return *this;
}
run_request& run_request::unset(std::string name) {
    env.push_back({std::move(name), std::nullopt});
    return *this;
}
run_request& run_request::stdin_bytes(std::string bytes) {
    input_mode = input_kind::bytes;
    input = std::move(bytes);
    return *this;
}
run_request& run_request::stdin_closed() {
    input_mode = input_kind::closed;
    return *this;
}
// The lines are typed with a CR after each; hang_up_after closes the terminal before the program
// starts.
run_request& run_request::stdin_console(std::vector<std::string> lines, bool hang_up_after) {
    input_mode = input_kind::console;
    console_lines = std::move(lines);
    hang_up = hang_up_after;
    return *this;
}
run_request& run_request::hold_file(std::string windows_path, share sharing) {
    hold.push_back({std::move(windows_path), sharing});
    return *this;
}

// At most two attempts. The first may ask for a retry; the second runs with last_attempt set, so
// it either finishes or throws.
result run(const run_request& s) {
    result r;
    const attempt_end first = run_once(s, r, false);
    if (first == attempt_end::done) return r;
    // The retry and its reason are written to standard error.
    std::cerr << "sc::e2e: starting " << s.program
              << (first == attempt_end::retry_1359 ? " failed with Wine's error 1359 (internal error)"
                                                  : ": Wine ended the launcher before it wrote a result or a line")
              << "; retrying once" << std::endl;
    // The first attempt's partial result is dropped before the second attempt.
    r = result{};
    run_once(s, r, true);
    return r;
}

// A request with only the program and command line set, and everything else at its defaults.
result run(std::string program, std::optional<std::string> command_line) {
    run_request s;
    s.program = std::move(program);
    s.command_line = std::move(command_line);
    return run(s);
}

// ---- Tool logs ------------------------------------------------------------------------------

std::vector<child_report> read_reports(std::string_view windows_log) {
    std::vector<child_report> reports;
    for (const std::string& line : log_lines(windows_log)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Each start record opens a new report, and the records after it fill that report.
        if (key == "start") {
            reports.emplace_back();
            continue;
        }
        // A record before any start record makes the log malformed.
        if (reports.empty()) throw harness_error("report log does not begin with a start record");
        child_report& c = reports.back();
        if (key == "cmdline") {
            std::string h;
            words >> h;
            // Hex-encoded fields (cmdline, cwd, env values, reads) can hold blanks or any other
            // bytes.
            c.command_line = hex_decode(h);
        } else if (key == "reserved2") {
            std::string first, h;
            words >> first;
            // "null" means there is no reserved2 buffer; otherwise a byte count comes first, then
            // the contents in hex.
            if (first == "null") {
                c.reserved2_null = true;
            } else {
                c.reserved2_null = false;
                c.cb_reserved2 = static_cast<std::uint32_t>(std::stoul(first));
                words >> h;
                c.reserved2 = hex_decode(h);
            }
        } else if (key == "types") {
            // One word per standard handle, each a number or none.
            for (std::uint32_t& t : c.std_types) {
                std::string w;
                words >> w;
                t = parse_type(w);
            }
        } else if (key == "own") {
            // own keeps the rest of the line, blanks included, starting with the blank after the
            // key.
            std::getline(words, c.own);
        } else if (key == "cwd") {
            std::string h;
            words >> h;
            c.current_directory = hex_decode(h);
        } else if (key == "env") {
            std::string name, value;
            words >> name >> value;
            // An env value of "unset" records the variable as absent; anything else is decoded
            // from hex.
            if (value == "unset") c.env.push_back({name, std::nullopt});
            else c.env.push_back({name, hex_decode(value)});
        } else if (key == "read") {
            std::string h;
            words >> h;
            c.reads.push_back(hex_decode(h));
        } else if (key == "read-end") {
            std::string e;
            words >> e;
            c.read_end = static_cast<std::uint32_t>(std::stoul(e));
        } else if (key == "exit") {
            std::string code;
            words >> code;
            c.exit_code = static_cast<std::uint32_t>(std::stoull(code));
        }
    }
    return reports;
}

// Keeps only cmdline records, decoded after the 8 characters of "cmdline " are cut off.
std::vector<std::string> read_shell_log(std::string_view windows_log) {
    std::vector<std::string> lines;
    for (const std::string& line : log_lines(windows_log))
        if (line.rfind("cmdline ", 0) == 0) lines.push_back(hex_decode(std::string_view(line).substr(8)));
    return lines;
}

namespace {
// Writes one decimal code per line with CR LF, in the order given, into C:\TOOLS.
void write_codes(const char* file, const std::vector<std::uint32_t>& codes) {
    std::string text;
    for (std::uint32_t c : codes) text += std::to_string(c) + "\r\n";
    write_file(tools_dir() / file, text);
}
}  // namespace

void set_report_exit_codes(const std::vector<std::uint32_t>& codes) { write_codes("REPORT.EXIT", codes); }
// The codes go to C:\TOOLS\SHELL.EXIT, which clear_kvra removes with the rest of C:\TOOLS at the
// next SetUp.
void set_shell_exit_codes(const std::vector<std::uint32_t>& codes) { write_codes("SHELL.EXIT", codes); }
// Bytes for C:\TOOLS\REPORT.OUT, replaced whole at each call.
void set_report_stdout(std::string_view bytes) { write_file(tools_dir() / "REPORT.OUT", bytes); }
void set_report_stderr(std::string_view bytes) { write_file(tools_dir() / "REPORT.ERR", bytes); }

}  // namespace sc::e2e
