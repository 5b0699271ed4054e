// A fake operating system for the native unit tests.
//
// It implements every function of the controller's platform headers (src/platform/) over
// in-memory state: files and folders, standard streams with scripted input, programs that "run"
// as C++ callbacks. Each call is recorded so tests can count reads, writes and probes, and any
// call can be made to fail. The pre-flight check's calls and their state are apart, in
// fake_check_calls.h, so that only the check's tests include them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/jobs.h"
#include "platform/journal_calls.h"
#include "platform/this_process.h"

namespace sc::fake {

// Thrown by platform::exit_process so a test can watch the process "end".
struct process_exit {
    std::uint32_t status;
};

struct call {
    std::string op;            // "read_file", "write_file", "create_file", ...
    platform::handle h = platform::no_handle;
    std::uint32_t count = 0;   // bytes asked for, or access bits for create_file
    std::string text;          // file name, or the bytes written
};

// A standard stream: what reads return and what writes collect.
struct stream {
    platform::file_type type = platform::file_type::disk;
    std::string input;                 // bytes still to be read
    // When not empty, each read takes at most the next of these sizes (a pipe or a console
    // line); an entry of 0 makes that read return no bytes.
    std::deque<std::uint32_t> read_sizes;
    std::string output;                // everything written to it
};

// A program a fake process start can run.
struct spawned {
    std::string application;
    std::string command_line;
    std::vector<std::uint8_t> block;   // the hand-over block the child received
    std::vector<std::string> inherited;  // the files of the inheritable handles open at its start
};
using program = std::function<std::uint32_t(const spawned&)>;

// A failure to inject into the calls of one operation: the `nth` next call of `op` (1 = the very
// next) fails with `error`; with `persistent`, so does every later call of `op`. For reads and
// writes, `done` bytes are still transferred; with `succeed` set the call reports success (a
// short transfer that the OS does not call an error). With `h` set, only calls on that handle
// count.
struct fault {
    std::string op;
    int nth = 1;
    std::uint32_t error = 0;
    std::uint32_t done = 0;
    bool succeed = false;
    bool persistent = false;
    platform::handle h = platform::no_handle;
};

// For fault sweeps: the `at`-th call (counted from the reset) of any operation that can fail
// fails with `error`; with `persistent`, so does every later call of the same operation.
struct call_fault {
    long at = 0;  // 0: none
    bool persistent = false;
    std::uint32_t error = 5;
};

// Where an injected failure struck first: the operation, and the handle and the text (a name,
// the bytes of a write, or the number of the standard stream asked for) of that call.
struct fault_hit {
    bool met = false;
    std::string op;
    platform::handle h = platform::no_handle;
    std::string text;
};

// Thrown by the fake when a run makes more calls than `call_limit`, so that a run that never
// ends shows as a failure instead of hanging the test.
struct runaway {};

struct state {
    std::uint32_t version = 0x23F00206;        // NT family (bit 31 clear)
    std::uint32_t code_page = 1252;
    std::set<unsigned char> lead_bytes;        // lead bytes of the code page, when double-byte
    std::optional<std::string> command_line = std::string("setcontrol.exe");
    std::optional<std::vector<std::string>> environment = std::vector<std::string>{};
    std::optional<std::vector<std::uint8_t>> startup_block;  // the parent's hand-over block
    std::uint16_t startup_block_size = 0;                    // the size the parent claimed

    stream streams[3];                         // standard input, output, error
    bool std_handle_missing[3] = {false, false, false};

    std::map<std::string, std::string> files;  // key: normalised name
    std::set<std::string> folders;             // normalised names, "C:" is always there
    std::map<std::string, program> programs;   // key: normalised name of an existing file
    // Names whose opens are refused: any create_file asking for an access bit in the mask
    // fails with the error.
    struct refusal {
        std::uint32_t access_mask;
        std::uint32_t error;
    };
    std::map<std::string, refusal> refusals;

    std::vector<call> calls;
    std::vector<spawned> started;              // every process that ran, in order
    std::deque<fault> faults;
    call_fault sweep;
    long failable_calls = 0;                   // calls of operations that can fail, so far
    fault_hit hit;                             // the first failure injected by `faults` or `sweep`
    std::vector<fault_hit> failures;           // every failure injected, in order
    long call_limit = 0;                       // 0: none
    long allocations_left = -1;                // platform::allocate calls that still succeed; -1: all

    std::uint32_t last_error = 0;
    platform::exception_exit exception_exit = nullptr;  // what platform::set_exception_exit installed

    // The clock and the program's own facts, for the journal. Each change of a file's bytes takes
    // the next tick of `write_clock` as its last-write time.
    platform::utc_time utc{2026, 12, 13, 9, 30, 15, 250};
    std::uint64_t ticks = 1000;                // what get_tick_ms answers; a program's moves of it are how long it runs
    std::uint32_t process_id = 4242;
    std::string module_path = "C:\\KVRA\\setcontrol.exe";
    std::uint64_t write_clock = 0;
    // The pause's watch, while one runs: what start_watch was given. With `watch_fires_at_read`,
    // a read of standard input finds the watch's time passed, as a reply nobody types would.
    platform::watch_expired watch = nullptr;
    std::uint32_t watch_ms = 0;
    bool watch_fires_at_read = false;
    // How many more counts of the job's processes find one still there, after it was ended.
    int job_lingers = 0;
    std::map<std::string, std::uint64_t> write_times;  // key: normalised name
};

state& os();  // the fake's state; tests set it up and inspect it
void reset(); // a fresh fake: empty disk with folder C:\KVRA, empty streams, no faults

// Helpers for tests.
std::string normalise(const std::string& name);
void add_file(const std::string& name, const std::string& bytes = {});
// Marks a file as written now, without changing its bytes (a program that rewrote it the same).
void touch_file(const std::string& name);
void add_folder(const std::string& name);
void add_program(const std::string& name, program run);
// The same with the file holding `image` instead of the bare "MZ" (which tells no machine).
void add_program(const std::string& name, program run, const std::string& image);
// The first bytes of a PE image built for `machine` (0x014C i386, 0x8664 x64, 0xAA64 arm64):
// a DOS header whose e_lfanew is `header_at`, then "PE\0\0" and the machine field there.
std::string pe_image(std::uint16_t machine, std::uint32_t header_at = 0x80);
bool has_file(const std::string& name);
std::string file_bytes(const std::string& name);
int count_calls(const std::string& op, platform::handle h = platform::no_handle);
// The operations that can fail: those whose OS call can. The others (GetVersion, GetACP, ...) give
// an answer whatever happens.
const std::vector<std::string>& failable_operations();
// Queues a failure; naming an operation that cannot fail throws std::invalid_argument.
void inject(fault f);
platform::handle std_handle(int which);  // the handle the fake gives standard stream 0, 1 or 2
// The normalised name of the file a handle was opened on (open or closed since), or "".
std::string name_of_handle(platform::handle h);
// The handle of the first still-open file handle on this name, no_handle if none.
platform::handle open_handle_of(const std::string& name);
// An exception that nothing handles: calls the installed exception exit, if any.
void raise_unhandled_exception(std::uint32_t code);

// Marks the fake's own work, so that its allocations are not the code under test's.
struct internal_scope {
    internal_scope();
    ~internal_scope();
    internal_scope(const internal_scope&) = delete;
    internal_scope& operator=(const internal_scope&) = delete;
};
// Allocations made by the code under test: its platform::allocate calls, and its operator new calls
// (never the fake's own, nor those of the programs it "runs"). Kept apart from the fake's state
// so that it is valid before any static constructor has run.
struct allocation_faults {
    long new_calls_left = -1;  // operator new calls that still succeed; -1: all
    long new_calls = 0;        // operator new calls counted so far
    // For fault sweeps: the `fail_at`-th allocation of either kind fails; with `persistent`,
    // so does every later one.
    long fail_at = 0;
    bool persistent = false;
    long allocations = 0;
    bool met = false;
};
allocation_faults& allocation_faults_state();
// Whether an allocation made now must fail; counts it. `by_new`: an operator new call, which
// counts only outside the fake's own work.
bool take_allocation(bool by_new);

}  // namespace sc::fake
