// Files: opened, read, written, cut, removed, asked about.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::platform {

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
bool get_file_identity(handle h, file_identity& id);    // GetFileInformationByHandle
bool file_exists(const char* name);                     // GetFileAttributesA succeeds
bool delete_file(const char* name);                     // DeleteFileA
bool set_file_pointer(handle h, std::uint32_t offset);  // SetFilePointerEx, from the start
bool set_end_of_file(handle h);                         // SetEndOfFile: cut at the file pointer

// Values as GetFileType returns them.
enum class file_type : std::uint32_t { unknown = 0, disk = 1, character = 2, pipe = 3 };
file_type get_file_type(handle h);                      // GetFileType

}  // namespace sc::platform
