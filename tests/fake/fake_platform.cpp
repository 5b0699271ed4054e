/*
 * Fakes the platform layer over in-memory state: files and folders keyed by normalised names, a
 * handle table of objects, a tick clock and a record of every call. Each platform function takes
 * an internal_scope so that operator new calls made inside it are never failed by the allocation
 * faults. Most then record the call, which can throw runaway past the call limit, and ask
 * take_fault whether this call fails, before acting on the state and reporting errors through
 * fail(), which sets the last error. reset() must run before a test: it rebuilds the state, the
 * three standard streams and the folders C: and C:\KVRA. A process's program runs synchronously
 * when it is created or resumed, and the clock time it uses decides whether a later wait times
 * out.
 */
#include "fake/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "fake/fake_calls.h"
#include "fake/fake_faults.h"
#include "platform/memory.h"
#include "platform/processes.h"
#include "platform/standard_handles.h"

namespace sc::fake {
namespace {

// Each platform function checks the kind behind a handle and fails with error_invalid_handle when
// it is the wrong one.
enum class object_kind { stream, file, process, thread, job };

// One entry of the handle table, a single shape for every kind, with only the fields of its kind
// in use. Closing clears `open` and leaves the entry in place, so find_object misses a closed
// handle while name_of_handle still names it.
struct object {
    object_kind kind = object_kind::file;
    int stream_index = -1;      // for streams
    std::string name;           // normalised file name
    // May lie past the end of the file after set_file_pointer; a read there gives 0 bytes, and a
    // write pads the gap with zero bytes.
    std::size_t position = 0;   // for files
    // The bits create_file was given: read_file needs access_read, and write_file and
    // set_end_of_file need access_write.
    std::uint32_t access = 0;
    // For a process, what its program returned, or the code a terminate call set.
    std::uint32_t exit_code = 0;
    bool open = true;
    bool append = false;        // every write goes to the end
    // create_process lists the names of the open file objects with this set as the child's
    // inherited files; open_append_file and jobs clear it.
    bool inheritable = true;    // as create_file makes them
    // A process: the program it runs once resumed, when it was created suspended; when it began
    // (the tick count) and how long it ran; the job it is in; whether it still runs (a wait for
    // it timed out and nothing has ended it).
    fake::program pending;
    // Handed to the program when it runs, and copied into the started list at that moment.
    fake::spawned child;
    std::uint64_t began = 0;
    // The ticks the program moved the clock by; wait_for_process compares it with its time limit.
    std::uint64_t runs_ms = 0;
    platform::handle job = platform::no_handle;
    // Set only when a wait timed out; terminate_job ends, and count_job_processes counts, only
    // processes with this set.
    bool running = false;
    // resume_thread runs the pending program of this process; threads made by start_watch leave it
    // no_handle.
    platform::handle process = platform::no_handle;  // a thread's process
};

state the_state;
// Handles grow with each new object and the standard ones lie below them, so this map's order is
// creation order: the order of inherited files and the first match in open_handle_of.
std::map<platform::handle, object> objects;
// Steps by 4 and never goes back until reset, so no handle value is reused within a test: after
// reset the first object is 0x100, the next 0x104.
platform::handle next_handle = 0x100;

// Fixed values below 0x100, so no added object can take them.
const platform::handle std_handles[3] = {0x10, 0x14, 0x18};

// Null for unknown and for closed handles alike, so any call on a closed handle fails as an
// invalid handle.
object* find_object(platform::handle h) {
    auto it = objects.find(h);
    return it == objects.end() || !it->second.open ? nullptr : &it->second;
}

platform::handle add_object(object o) {
    platform::handle h = next_handle;
    next_handle += 4;
    objects[h] = std::move(o);
    return h;
}

}  // namespace

// With a limit of 3, the fourth call is still pushed onto the list and then throws, so a test can
// see which call ran away; a limit of 0 or less disables it.
void record(const std::string& op, platform::handle h, std::uint32_t count, std::string text) {
    the_state.calls.push_back(call{op, h, count, std::move(text)});
    if (the_state.call_limit > 0 && static_cast<long>(the_state.calls.size()) > the_state.call_limit) throw runaway{};
}

// Returns false so that a bool function can write return fail(e); functions returning other types
// use a comma expression to set the error and return their own failure value.
bool fail(std::uint32_t error) {
    the_state.last_error = error;
    return false;
}

// "C:\KVRA\A.TXT" gives "C:\KVRA" and "C:" gives ""; callers use it to choose between
// file-not-found (folder exists) and path-not-found.
std::string folder_of(const std::string& normalised) {
    auto cut = normalised.find_last_of('\\');
    return cut == std::string::npos ? std::string{} : normalised.substr(0, cut);
}

state& os() { return the_state; }

// Runs inside an internal_scope so its own allocations are neither failed nor counted, then clears
// the allocation faults too. The standard streams are placed at their fixed handles directly, not
// through add_object, so next_handle stays at 0x100. reset_check_calls is a weak symbol: null, and
// skipped, in programs that do not link the check's calls.
void reset() {
    const internal_scope scope;
    the_state = state{};
    allocation_faults_state() = {};
    objects.clear();
    next_handle = 0x100;
    for (int i = 0; i < 3; ++i) {
        object o;
        o.kind = object_kind::stream;
        o.stream_index = i;
        objects[std_handles[i]] = o;
    }
    add_folder("C:");
    add_folder("C:\\KVRA");
    if (reset_check_calls) reset_check_calls();
}

// Turns slashes into backslashes and upper-cases each byte, then maps a leading ".\" onto C:\KVRA:
// "./log.txt" becomes "C:\KVRA\LOG.TXT". Nothing else is resolved, so ".." and doubled separators
// stay as written, and a bare ".\" (two bytes) is left unchanged.
std::string normalise(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (out.size() > 2 && out.rfind(".\\", 0) == 0) out = "C:\\KVRA\\" + out.substr(2);  // current folder
    return out;
}

// Replaces any earlier contents and gives the file a fresh write time.
void add_file(const std::string& name, const std::string& bytes) {
    the_state.files[normalise(name)] = bytes;
    touch_file(name);
}

// The clock only counts up, so each touch stamps a later time than every earlier one;
// get_file_stamp reports it as the last write.
void touch_file(const std::string& name) { the_state.write_times[normalise(name)] = ++the_state.write_clock; }
void add_folder(const std::string& name) { the_state.folders.insert(normalise(name)); }

// create_process looks a program up in the programs map, not in the bytes, so "MZ" is enough; the
// overload below gives a chosen image to code that reads the file itself.
void add_program(const std::string& name, program run) {
    add_file(name, "MZ");
    the_state.programs[normalise(name)] = std::move(run);
}

void add_program(const std::string& name, program run, const std::string& image) {
    add_file(name, image);
    the_state.programs[normalise(name)] = std::move(run);
}

// Writes "MZ", header_at little-endian at 0x3C, "PE" and two zero bytes at header_at, and the
// machine little-endian just after. The size is the larger of header_at + 24 and 64: header_at
// 0x80 gives 152 bytes, with 80 00 00 00 at 0x3C.
std::string pe_image(std::uint16_t machine, std::uint32_t header_at) {
    std::string image(std::max<std::size_t>(header_at + 24, 64), '\0');
    image[0] = 'M';
    image[1] = 'Z';
    for (int i = 0; i < 4; ++i) image[0x3C + i] = static_cast<char>(header_at >> (8 * i));
    image.replace(header_at, 4, std::string("PE\0\0", 4));
    image[header_at + 4] = static_cast<char>(machine & 0xFF);
    image[header_at + 5] = static_cast<char>(machine >> 8);
    return image;
}

bool has_file(const std::string& name) { return the_state.files.count(normalise(name)) != 0; }

// A missing file and an empty one both give ""; has_file tells them apart.
std::string file_bytes(const std::string& name) {
    auto it = the_state.files.find(normalise(name));
    return it == the_state.files.end() ? std::string{} : it->second;
}

// A handle of no_handle matches calls on any handle.
int count_calls(const std::string& op, platform::handle h) {
    return static_cast<int>(std::count_if(the_state.calls.begin(), the_state.calls.end(), [&](const call& c) {
        return c.op == op && (h == platform::no_handle || c.h == h);
    }));
}


platform::handle std_handle(int which) { return std_handles[which]; }

// Looks in the whole table, so it still names a file whose handle has been closed; other kinds
// give "".
std::string name_of_handle(platform::handle h) {
    auto it = objects.find(h);
    return it != objects.end() && it->second.kind == object_kind::file ? it->second.name : std::string{};
}

platform::handle open_handle_of(const std::string& name) {
    auto key = normalise(name);
    for (auto& [h, o] : objects)
        if (o.open && o.kind == object_kind::file && o.name == key) return h;
    return platform::no_handle;
}

// Does nothing until set_exception_exit has given a handler.
void raise_unhandled_exception(std::uint32_t code) {
    if (the_state.exception_exit) the_state.exception_exit(code);
}

}  // namespace sc::fake

// ---- the platform functions, over the fake state ----
namespace sc::platform {
using namespace sc::fake;

// This query and the next are not in the failable list: they record the call and return the
// configured value.
std::uint32_t get_version() {
    const internal_scope scope;
    record("get_version");
    return fake::os().version;
}

std::uint32_t get_acp() {
    const internal_scope scope;
    record("get_acp");
    return fake::os().code_page;
}

// The code page argument is ignored: the answer is yes exactly when a test has set some lead
// bytes.
bool is_double_byte_code_page(std::uint32_t) {
    const internal_scope scope;
    record("is_double_byte_code_page");
    if (auto f = take_fault("is_double_byte_code_page")) return fail(f->error);
    return !fake::os().lead_bytes.empty();
}

// Neither records the call nor asks for a fault.
bool is_lead_byte(std::uint32_t, unsigned char c) { return fake::os().lead_bytes.count(c) != 0; }

// An unset command line gives nullptr without setting an error.
const char* get_command_line() {
    const internal_scope scope;
    record("get_command_line");
    if (auto f = take_fault("get_command_line")) return fail(f->error), nullptr;
    return fake::os().command_line ? fake::os().command_line->c_str() : nullptr;
}

// Out-values are cleared first, so every failure leaves them null and zero. Each entry is followed
// by a zero byte and the block ends with one more: {"A=1","B=2"} gives "A=1\0B=2\0\0", size 9. The
// block comes from allocate, so its faults and budget apply, and no_memory is returned when it
// refuses.
block_result get_environment_block(char*& block, std::size_t& size) {
    const internal_scope scope;
    record("get_environment_block");
    block = nullptr;
    size = 0;
    if (auto f = take_fault("get_environment_block")) return fail(f->error), block_result::missing;
    if (!fake::os().environment) return block_result::missing;
    std::string bytes;
    for (const auto& entry : *fake::os().environment) {
        bytes += entry;
        bytes += '\0';
    }
    bytes += '\0';
    block = static_cast<char*>(allocate(bytes.size()));
    if (!block) return block_result::no_memory;
    std::memcpy(block, bytes.data(), bytes.size());
    size = bytes.size();
    return block_result::ok;
}

startup_reserved get_startup_reserved() {
    const internal_scope scope;
    record("get_startup_reserved");
    auto& s = fake::os();
    // With no startup block set, a zero-initialised value is returned.
    if (!s.startup_block) return {};
    return startup_reserved{s.startup_block_size, s.startup_block->data()};
}

// The stream index travels as the count and, in decimal, as the fault text, so a fault can target
// one stream.
handle get_std_handle(std_stream which) {
    const internal_scope scope;
    int i = static_cast<int>(which);
    record("get_std_handle", no_handle, static_cast<std::uint32_t>(i));
    if (auto f = take_fault("get_std_handle", no_handle, std::to_string(i))) return fail(f->error), no_handle;
    return fake::os().std_handle_missing[i] ? no_handle : fake::std_handle(i);
}

// Streams report the type a test gave them, open files report disk, and any other kind, closed or
// unknown handle gives unknown without setting an error.
file_type get_file_type(handle h) {
    const internal_scope scope;
    record("get_file_type", h);
    if (auto f = take_fault("get_file_type", h)) return fail(f->error), file_type::unknown;
    auto* o = find_object(h);
    if (!o) return file_type::unknown;
    if (o->kind == object_kind::stream) return fake::os().streams[o->stream_index].type;
    return o->kind == object_kind::file ? file_type::disk : file_type::unknown;
}

// Three gates in order: an injected "allocate" fault (which sets the last error), the allocation
// sweep (counted toward fail_at but not as an operator new call), then allocations_left, where
// zero refuses, a positive count is spent one per call and any other value never runs out. The
// call is not recorded. Zero bytes are served as one so success is never null.
void* allocate(std::size_t bytes) {
    const internal_scope scope;
    if (auto f = take_fault("allocate")) return fail(f->error), nullptr;
    if (take_allocation(false)) return nullptr;
    auto& left = fake::os().allocations_left;
    if (left == 0) return nullptr;
    if (left > 0) --left;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void release(void* block) { std::free(block); }

// The checks run in order: fault, refusal, name is a folder, parent folder missing, then the
// creation mode. create_new fails on an existing file and otherwise makes it empty with a fresh
// write time; every other mode needs the file to exist already. A new handle starts at position 0
// and is inheritable.
handle create_file(const char* name, std::uint32_t access_bits, creation how) {
    const internal_scope scope;
    auto& s = fake::os();
    std::string key = normalise(name);
    record("create_file", no_handle, access_bits, name);
    if (auto f = take_fault("create_file", no_handle, name)) return fail(f->error), no_handle;
    // A refusal applies only when its mask shares a bit with the access asked for: one on
    // access_write refuses a write open but lets a read-only open through.
    if (auto r = s.refusals.find(key); r != s.refusals.end() && (r->second.access_mask & access_bits) != 0)
        return fail(r->second.error), no_handle;
    if (s.folders.count(key)) return fail(error_access_denied), no_handle;  // a folder cannot be opened as a file
    if (!s.folders.count(folder_of(key))) return fail(error_path_not_found), no_handle;
    bool exists = s.files.count(key) != 0;
    if (how == creation::create_new) {
        if (exists) return fail(error_file_exists), no_handle;
        s.files[key] = {};
        touch_file(key);
    } else if (!exists) {
        return fail(error_file_not_found), no_handle;
    }
    object o;
    o.kind = object_kind::file;
    o.name = key;
    o.access = access_bits;
    return add_object(o);
}

// The fault is taken before the handle is checked. A fault's done caps the bytes moved; those
// bytes are still moved before the error is returned, and a fault marked succeed returns true with
// a short read.
bool read_file(handle h, void* into, std::uint32_t count, std::uint32_t& done) {
    const internal_scope scope;
    record("read_file", h, count);
    done = 0;
    auto f = take_fault("read_file", h);
    auto* o = find_object(h);
    // A reply nobody types: the pause's watch finds its time passed while the read waits.
    if (o && o->kind == object_kind::stream && o->stream_index == 0 && fake::os().watch && fake::os().watch_fires_at_read) {
        fake::os().ticks += fake::os().watch_ms;
        fake::os().watch();
    }
    if (!o) return fail(error_invalid_handle);
    std::string* source = nullptr;
    std::size_t* position = nullptr;
    std::size_t stream_position = 0;
    std::uint32_t limit = count;
    if (o->kind == object_kind::file) {
        if (!(o->access & access_read)) return fail(error_access_denied);
        source = &fake::os().files[o->name];
        position = &o->position;
    } else if (o->kind == object_kind::stream) {
        auto& st = fake::os().streams[o->stream_index];
        source = &st.input;
        // Stream input has no position of its own: reading starts at the front and the bytes read
        // are erased.
        position = &stream_position;  // stream input is consumed from the front
        if (!st.read_sizes.empty()) {
            limit = std::min(limit, st.read_sizes.front());
            st.read_sizes.pop_front();
        }
    } else {
        return fail(error_invalid_handle);
    }
    // Caps compose: count 100, a queued read size of 10 and a fault's done of 4 move 4 bytes.
    if (f) limit = std::min(limit, f->done);
    // At or past the end, available is 0 and the read succeeds with done 0.
    std::size_t available = source->size() > *position ? source->size() - *position : 0;
    done = static_cast<std::uint32_t>(std::min<std::size_t>(limit, available));
    std::memcpy(into, source->data() + *position, done);
    if (o->kind == object_kind::stream)
        source->erase(0, done);
    else
        *position += done;
    if (f && !f->succeed) return fail(f->error);
    return true;
}

// The bytes are recorded as text, so tests can inspect them and faults can match them. Streams
// append to their output whatever the access; files need write access.
bool write_file(handle h, const void* from, std::uint32_t count, std::uint32_t& done) {
    const internal_scope scope;
    const char* bytes = static_cast<const char*>(from);
    record("write_file", h, count, std::string(bytes, count));
    done = 0;
    auto f = take_fault("write_file", h, std::string(bytes, count));
    auto* o = find_object(h);
    if (!o) return fail(error_invalid_handle);
    std::uint32_t take = count;
    // Count 10 with a fault's done of 3 writes 3 bytes and reports done 3, then fails unless the
    // fault says succeed.
    if (f) take = std::min(count, f->done);
    if (o->kind == object_kind::stream) {
        fake::os().streams[o->stream_index].output.append(bytes, take);
    } else if (o->kind == object_kind::file) {
        if (!(o->access & access_write)) return fail(error_access_denied);
        auto& data = fake::os().files[o->name];
        // An append handle moves to the current end before every write, so writes through other
        // handles are never overwritten.
        if (o->append) o->position = data.size();
        // Size 5, position 8 and 2 bytes resize to 10, leaving zero bytes at 5 to 7; a write of 0
        // bytes does not touch the write time.
        if (data.size() < o->position + take) data.resize(o->position + take);
        if (take > 0) touch_file(o->name);
        data.replace(o->position, take, bytes, take);
        o->position += take;
    } else {
        return fail(error_invalid_handle);
    }
    done = take;
    if (f && !f->succeed) return fail(f->error);
    return true;
}

// The entry stays and is marked closed, so a second close of the same handle fails as invalid and
// the value is never handed out again.
bool close_handle(handle h) {
    const internal_scope scope;
    record("close_handle", h);
    if (auto f = take_fault("close_handle", h)) return fail(f->error);
    auto* o = find_object(h);
    if (!o) return fail(error_invalid_handle);
    o->open = false;
    return true;
}

bool get_file_identity(handle h, file_identity& id) {
    const internal_scope scope;
    record("get_file_identity", h);
    if (auto f = take_fault("get_file_identity", h)) return fail(f->error);
    auto* o = find_object(h);
    if (!o || o->kind != object_kind::file) return fail(error_invalid_handle);
    // Each drive is a volume of its own, and an index is unique only on its volume: the same path
    // on two drives gets the same index, as two real volumes may well give.
    std::size_t cut = std::min(o->name.find('\\'), o->name.size());
    // With no backslash the whole name is the volume and the index is the hash of "". The volume
    // lands in 0x1000 to 0xFFFF; two handles on the same file always get the same identity.
    id.volume = static_cast<std::uint32_t>(0x1000 + std::hash<std::string>{}(o->name.substr(0, cut)) % 0xF000);
    id.index = std::hash<std::string>{}(o->name.substr(cut));
    return true;
}

bool file_exists(const char* name) {
    const internal_scope scope;
    record("file_exists", no_handle, 0, name);
    if (auto f = take_fault("file_exists", no_handle, name)) return fail(f->error);
    auto key = normalise(name);
    auto& s = fake::os();
    // A folder counts as existing here.
    if (s.files.count(key) || s.folders.count(key)) return true;
    return fail(s.folders.count(folder_of(key)) ? error_file_not_found : error_path_not_found);
}

bool delete_file(const char* name) {
    const internal_scope scope;
    record("delete_file", no_handle, 0, name);
    if (auto f = take_fault("delete_file", no_handle, name)) return fail(f->error);
    auto key = normalise(name);
    auto& s = fake::os();
    if (!s.files.count(key)) return fail(s.folders.count(folder_of(key)) ? error_file_not_found : error_path_not_found);
    // The fake's opens share reading and writing but not deletion.
    if (open_handle_of(name) != no_handle) return fail(error_sharing_violation);
    s.files.erase(key);
    return true;
}

bool set_file_pointer(handle h, std::uint32_t offset) {
    const internal_scope scope;
    record("set_file_pointer", h, offset);
    if (auto f = take_fault("set_file_pointer", h)) return fail(f->error);
    auto* o = find_object(h);
    if (!o || o->kind != object_kind::file) return fail(error_invalid_handle);
    // Absolute and unchecked: it may go past the end.
    o->position = offset;
    return true;
}

bool set_end_of_file(handle h) {
    const internal_scope scope;
    record("set_end_of_file", h);
    if (auto f = take_fault("set_end_of_file", h)) return fail(f->error);
    auto* o = find_object(h);
    if (!o || o->kind != object_kind::file) return fail(error_invalid_handle);
    if (!(o->access & access_write)) return fail(error_access_denied);
    // Truncates at the position, or extends with zero bytes up to it, and always gives a fresh
    // write time.
    fake::os().files[o->name].resize(o->position);
    touch_file(o->name);
    return true;
}

// Runs a created process's program: its callback, whose moves of the clock are how long it ran.
static void run_pending(object& process) {
    // Nothing left to run: the program already ran, or the process was terminated.
    if (!process.pending) return;
    fake::program program = std::move(process.pending);
    // Cleared before the call, so a second resume, or a resume after creation without suspension,
    // never runs the program again.
    process.pending = nullptr;
    fake::os().started.push_back(process.child);  // a child created suspended runs only now
    process.began = fake::os().ticks;
    // The program may call platform functions and add objects; std::map keeps references valid on
    // insertion, so `process` stays usable.
    process.exit_code = program(process.child);
    // Began at 1000 and a program that sleeps 500 ms gives runs_ms 500.
    process.runs_ms = fake::os().ticks - process.began;
}

bool create_process(const process_request& request, process_handles& started) {
    const internal_scope scope;
    auto& s = fake::os();
    record("create_process", no_handle, 0, request.command_line ? request.command_line : "");
    if (auto f = take_fault("create_process", no_handle, request.command_line ? request.command_line : ""))
        return fail(f->error);
    std::string key = normalise(request.application ? request.application : "");
    // A folder named as the program fails as an invalid handle; a file with no registered program
    // fails as a bad executable format.
    if (s.folders.count(key)) return fail(error_invalid_handle);
    if (!s.files.count(key)) return fail(s.folders.count(folder_of(key)) ? error_file_not_found : error_path_not_found);
    auto p = s.programs.find(key);
    if (p == s.programs.end()) return fail(error_bad_exe_format);
    spawned child;
    child.application = request.application;
    child.command_line = request.command_line ? request.command_line : "";
    if (request.reserved && request.reserved_size)
        child.block.assign(request.reserved, request.reserved + request.reserved_size);
    for (const auto& [h, o] : objects)
        if (o.open && o.kind == object_kind::file && o.inheritable) child.inherited.push_back(o.name);
    object process;
    process.kind = object_kind::process;
    process.pending = p->second;
    process.child = child;
    started.process = add_object(process);
    // Without suspension the program runs before its thread object exists, so after reset the
    // process is 0x100 and the thread 0x104.
    if (!request.suspended) run_pending(objects[started.process]);
    object thread;
    thread.kind = object_kind::thread;
    thread.process = started.process;
    started.thread = add_object(thread);
    return true;
}

wait_outcome wait_for_process(handle process, std::uint32_t ms) {
    const internal_scope scope;
    record("wait_for_process", process, ms);
    if (auto f = take_fault("wait_for_process", process)) return fail(f->error), wait_outcome::failed;
    object* o = find_object(process);
    if (!o) return fail(error_invalid_handle), wait_outcome::failed;
    // Only a process that runs longer than a finite limit times out. Threads, jobs and suspended
    // processes, whose runs_ms is 0, end at once. Began 1000, runs_ms 5000 and a wait of 2000 set
    // the clock back to 3000 and report timed_out.
    if (o->kind == object_kind::process && ms != wait_forever && o->runs_ms > ms) {
        // It is still running when the wait gives up: the clock stands at the end of the wait.
        fake::os().ticks = o->began + ms;
        o->running = true;
        return wait_outcome::timed_out;
    }
    return wait_outcome::ended;
}

bool get_exit_code(handle process, std::uint32_t& code) {
    const internal_scope scope;
    record("get_exit_code", process);
    if (auto f = take_fault("get_exit_code", process)) return fail(f->error);
    auto* o = find_object(process);
    if (!o || o->kind != object_kind::process) return fail(error_invalid_handle);
    code = o->exit_code;
    return true;
}

std::uint32_t last_error() { return fake::os().last_error; }

void exit_process(std::uint32_t status) {
    const internal_scope scope;
    record("exit_process", no_handle, status);
    // Thrown after recording, so a test catches the exit status instead of the process ending.
    throw process_exit{status};
}

void set_exception_exit(exception_exit on_exception) {
    const internal_scope scope;
    record("set_exception_exit");
    fake::os().exception_exit = on_exception;
}

// No refusal check, unlike create_file. A missing file is created empty; the handle writes only,
// appends, and is not inheritable, so children never list it.
handle open_append_file(const char* name) {
    const internal_scope scope;
    auto& s = fake::os();
    std::string key = normalise(name);
    record("open_append_file", no_handle, 0, name);
    if (auto f = take_fault("open_append_file", no_handle, name)) return fail(f->error), no_handle;
    if (s.folders.count(key)) return fail(error_access_denied), no_handle;
    if (!s.folders.count(folder_of(key))) return fail(error_path_not_found), no_handle;
    if (!s.files.count(key)) add_file(key);
    object o;
    o.kind = object_kind::file;
    o.name = key;
    o.access = access_write;
    o.append = true;
    o.inheritable = false;
    return add_object(o);
}

bool get_file_stamp(const char* name, file_stamp& stamp) {
    const internal_scope scope;
    auto& s = fake::os();
    record("get_file_stamp", no_handle, 0, name);
    stamp = {};
    if (auto f = take_fault("get_file_stamp", no_handle, name)) return fail(f->error);
    auto key = normalise(name);
    auto file = s.files.find(key);
    if (file == s.files.end()) return fail(s.folders.count(folder_of(key)) ? error_file_not_found : error_path_not_found);
    stamp.exists = true;
    stamp.size = file->second.size();
    // The clock value of the latest add, touch or write that changed the file.
    stamp.last_write = s.write_times[key];
    return true;
}

utc_time get_utc_time() {
    const internal_scope scope;
    record("get_utc_time");
    return fake::os().utc;
}

std::uint64_t get_tick_ms() {
    const internal_scope scope;
    record("get_tick_ms");
    return fake::os().ticks;
}

std::uint32_t get_process_id() {
    const internal_scope scope;
    record("get_process_id");
    return fake::os().process_id;
}

bool get_module_path(char* into, std::uint32_t size, std::uint32_t& length) {
    const internal_scope scope;
    record("get_module_path", no_handle, size);
    length = 0;
    if (auto f = take_fault("get_module_path")) return fail(f->error);
    const std::string& path = fake::os().module_path;
    // The terminating zero must fit: a 10-character path needs a size of at least 11; length
    // excludes it.
    if (path.size() >= size) return fail(122);  // ERROR_INSUFFICIENT_BUFFER
    std::memcpy(into, path.c_str(), path.size() + 1);
    length = static_cast<std::uint32_t>(path.size());
    return true;
}

// The fake's code page is read as Latin-1: each byte is the code point of the same number.
bool ansi_to_utf8(const char* text, std::uint32_t length, char* into, std::uint32_t capacity, std::uint32_t& written) {
    const internal_scope scope;
    record("ansi_to_utf8", no_handle, length, std::string(text, length));
    written = 0;
    if (auto f = take_fault("ansi_to_utf8")) return fail(f->error);
    std::string out;
    // Bytes below 0x80 are copied; others become two bytes, 0xE9 giving 0xC3 0xA9. The output is
    // at most twice the length.
    for (std::uint32_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Capacity counts bytes, and no terminating zero is written.
    if (out.size() > capacity) return fail(122);
    std::memcpy(into, out.data(), out.size());
    written = static_cast<std::uint32_t>(out.size());
    return true;
}

handle create_owning_job() {
    const internal_scope scope;
    record("create_owning_job");
    if (auto f = take_fault("create_owning_job")) return fail(f->error), no_handle;
    object job;
    job.kind = object_kind::job;
    job.inheritable = false;
    return add_object(job);
}

bool assign_to_job(handle job, handle process) {
    const internal_scope scope;
    // Recorded under the process handle, so a fault aimed at a handle matches the process, not the
    // job.
    record("assign_to_job", process);
    if (auto f = take_fault("assign_to_job", process)) return fail(f->error);
    object* j = find_object(job);
    object* p = find_object(process);
    if (!j || j->kind != object_kind::job || !p || p->kind != object_kind::process) return fail(error_invalid_handle);
    p->job = job;
    return true;
}

bool resume_thread(handle thread) {
    const internal_scope scope;
    record("resume_thread", thread);
    if (auto f = take_fault("resume_thread", thread)) return fail(f->error);
    object* t = find_object(thread);
    if (!t || t->kind != object_kind::thread) return fail(error_invalid_handle);
    // A thread whose process already ran or was terminated resumes with nothing to run and still
    // succeeds.
    run_pending(objects[t->process]);
    return true;
}

bool terminate_process(handle process, std::uint32_t code) {
    const internal_scope scope;
    record("terminate_process", process, code);
    if (auto f = take_fault("terminate_process", process)) return fail(f->error);
    object* p = find_object(process);
    if (!p || p->kind != object_kind::process) return fail(error_invalid_handle);
    // Clearing the pending program means a later resume_thread runs nothing; the clock is not
    // moved.
    p->pending = nullptr;  // one still suspended never runs
    p->running = false;
    p->exit_code = code;
    return true;
}

bool terminate_job(handle job, std::uint32_t code) {
    const internal_scope scope;
    record("terminate_job", job, code);
    if (auto f = take_fault("terminate_job", job)) return fail(f->error);
    object* j = find_object(job);
    if (!j || j->kind != object_kind::job) return fail(error_invalid_handle);
    // Only processes marked running by a timed-out wait are ended; the rest keep their exit codes.
    for (auto& [h, o] : objects)
        if (o.kind == object_kind::process && o.job == job && o.running) {
            o.running = false;
            o.exit_code = code;
        }
    return true;
}

bool count_job_processes(handle job, std::uint32_t& count) {
    const internal_scope scope;
    record("count_job_processes", job);
    count = 0;
    if (auto f = take_fault("count_job_processes", job)) return fail(f->error);
    object* j = find_object(job);
    if (!j || j->kind != object_kind::job) return fail(error_invalid_handle);
    for (const auto& [h, o] : objects) count += o.kind == object_kind::process && o.job == job && o.running;
    // Each lingering count is spent by one call: job_lingers 2 makes the next two calls report one
    // extra process each.
    if (fake::os().job_lingers > 0) {
        --fake::os().job_lingers;
        count += 1;
    }
    return true;
}

void sleep_ms(std::uint32_t ms) {
    const internal_scope scope;
    record("sleep_ms", no_handle, ms);
    // Only the clock moves; no watch fires.
    fake::os().ticks += ms;
}

// One watch at a time: a second replaces the first's callback and period. It never fires by
// itself, only from a read of standard input while watch_fires_at_read is set.
handle start_watch(std::uint32_t ms, watch_expired on_time) {
    const internal_scope scope;
    record("start_watch", no_handle, ms);
    if (auto f = take_fault("start_watch")) return fail(f->error), no_handle;
    fake::os().watch = on_time;
    fake::os().watch_ms = ms;
    object thread;
    thread.kind = object_kind::thread;
    return add_object(thread);
}

void stop_watch(handle watch) {
    const internal_scope scope;
    record("stop_watch", watch);
    // The callback is cleared whatever handle is passed; the handle is closed only if it is still
    // open.
    fake::os().watch = nullptr;
    if (object* t = find_object(watch)) t->open = false;
}

}  // namespace sc::platform
