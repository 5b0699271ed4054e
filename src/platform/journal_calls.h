// The run journal's and strict mode's calls: made only when one of them is asked for.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::platform {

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
