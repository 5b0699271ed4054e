// The narrow interface between the controller's logic and the operating system.
//
// Every OS call the system makes goes through these functions. The Win32 build links
// src/platform/win32; the native unit tests link tests/fake instead, which records each call
// and can inject failures. Nothing above this header includes <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sc::platform {

// An OS handle at the platform's own width (4 bytes on i686, 8 on x86_64); -1 is "none".
using handle = std::intptr_t;
inline constexpr handle no_handle = -1;

// Values as GetFileType returns them.
enum class file_type : std::uint32_t { unknown = 0, disk = 1, character = 2, pipe = 3 };

enum class std_stream { input, output, error };

// The two reserved fields of the start-up information a parent handed to this process.
struct startup_reserved {
    std::uint16_t size = 0;
    const std::uint8_t* data = nullptr;
};

// ---- process state (taken once at start-up) ----
std::uint32_t get_version();                            // GetVersion
std::uint32_t get_acp();                                // GetACP
bool is_lead_byte(std::uint32_t code_page, unsigned char c);  // first byte of a double-byte char
bool is_double_byte_code_page(std::uint32_t code_page);
const char* get_command_line();                         // GetCommandLineA; null when missing
// The environment block as ANSI strings, each ended by a zero byte and the block by one more, in
// memory from allocate() that the caller releases; `size` counts every byte. `missing` when the
// platform gives no block, `no_memory` when it cannot be copied.
enum class block_result { ok, missing, no_memory };
block_result get_environment_block(char*& block, std::size_t& size);
startup_reserved get_startup_reserved();                // GetStartupInfoA, reserved fields
handle get_std_handle(std_stream which);                // GetStdHandle; no_handle when invalid
file_type get_file_type(handle h);                      // GetFileType

// ---- memory the system must be able to do without (connection buffers, working strings) ----
void* allocate(std::size_t bytes);                      // null when no memory can be had
void release(void* block);

// ---- files ----
enum access : std::uint32_t { access_read = 1u, access_write = 2u };
enum class creation { open_existing, create_new };
struct file_identity {
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
};

// CreateFileA with sharing of reading and writing, normal attributes, and an inheritable
// handle. Returns no_handle on failure (last_error() tells why).
handle create_file(const char* name, std::uint32_t access_bits, creation how);
bool read_file(handle h, void* into, std::uint32_t count, std::uint32_t& done);
bool write_file(handle h, const void* from, std::uint32_t count, std::uint32_t& done);
bool close_handle(handle h);
bool get_file_identity(handle h, file_identity& id);    // GetFileInformationByHandle
bool file_exists(const char* name);                     // GetFileAttributesA succeeds
bool delete_file(const char* name);                     // DeleteFileA
bool set_file_pointer(handle h, std::uint32_t offset);  // SetFilePointerEx, from the start
bool set_end_of_file(handle h);                         // SetEndOfFile: cut at the file pointer

// ---- processes ----
struct process_request {
    const char* application = nullptr;      // the located file name
    char* command_line = nullptr;           // CreateProcessA may write into it
    const std::uint8_t* reserved = nullptr; // hand-over block for the child
    std::uint16_t reserved_size = 0;
};
struct process_handles {
    handle process = no_handle;
    handle thread = no_handle;
};
// CreateProcessA with inherited handles, creation flags 0, this process's environment and
// current directory.
bool create_process(const process_request& request, process_handles& started);
bool wait_for_process(handle process);                  // WaitForSingleObject, INFINITE
bool get_exit_code(handle process, std::uint32_t& code);
std::uint32_t last_error();                             // GetLastError

[[noreturn]] void exit_process(std::uint32_t status);   // ExitProcess

// ---- the top-level exception handler ----
// Called with the exception code of an exception that nothing else handles, once the platform's
// unhandled-exception filter leaves it to the program (SetUnhandledExceptionFilter).
using exception_exit = void (*)(std::uint32_t code);
void set_exception_exit(exception_exit on_exception);

// ---- the run journal and strict mode: called only when one of them is asked for ----
// CreateFileA to append (FILE_APPEND_DATA, OPEN_ALWAYS), shared for reading and writing. Unlike
// create_file the handle is not inheritable, so no child ever holds the journal.
handle open_append_file(const char* name);
// What GetFileAttributesExA tells of a file: whether it is there, its size and last-write time.
struct file_stamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::uint64_t last_write = 0;  // FILETIME, 100 ns units
    bool operator==(const file_stamp&) const = default;
};
// False, with `exists` false, when the file is not there or cannot be asked about.
bool get_file_stamp(const char* name, file_stamp& stamp);
struct utc_time {
    std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};
utc_time get_utc_time();                                // GetSystemTime
std::uint64_t get_tick_ms();                            // GetTickCount64
std::uint32_t get_process_id();                         // GetCurrentProcessId
// GetModuleFileNameA for this program into `into` (`size` bytes); false when it fails or is cut.
bool get_module_path(char* into, std::uint32_t size, std::uint32_t& length);
// `length` bytes of the ANSI code page as UTF-8 (MultiByteToWideChar, then WideCharToMultiByte)
// into `into`, which holds `capacity` bytes; three times `length` is always enough.
bool ansi_to_utf8(const char* text, std::uint32_t length, char* into, std::uint32_t capacity, std::uint32_t& written);

}  // namespace sc::platform

// ---- the pre-flight check ----
namespace sc::platform {

// What a name names: GetFileAttributesA. `missing` also when the name cannot be looked at at all;
// last_error() then tells why.
enum class entry_kind { missing, file, folder };
entry_kind get_entry_kind(const char* name);

// Each running process's image name ("setcontrol.exe"), as the OS lists them
// (CreateToolhelp32Snapshot, Process32First, Process32Next), given to `visit` with `context`.
// False when the list could not be had or was cut short (last_error() tells why).
using process_name_visitor = void (*)(const char* image_name, void* context);
bool list_process_names(process_name_visitor visit, void* context);

// The handle width of the Windows the process runs on, whatever its own: 8 on 64-bit Windows
// (x64 or arm64), 4 on 32-bit Windows (GetNativeSystemInfo).
int native_system_width();

}  // namespace sc::platform
