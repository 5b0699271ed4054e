// The error codes: C errno values, with the numbers the Windows C run-time gives them. The OS-error
// table in error.cpp maps each OS error to one of them, and the run-time error catalogue
// (recordio/error_catalogue.cpp) chooses a report by them; a failed program start leaves one in the
// error state. Every value the table may map to is named here, so that a new row in either table
// needs no new name. Only the tables and their tests include this header.
#pragma once

namespace sc::runtime {

namespace error_code_value {
inline constexpr int not_permitted = 1;           // EPERM
inline constexpr int not_found = 2;               // ENOENT
inline constexpr int no_such_process = 3;         // ESRCH
inline constexpr int interrupted = 4;             // EINTR
inline constexpr int io_error = 5;                // EIO
inline constexpr int no_such_device = 6;          // ENXIO
inline constexpr int argument_list_too_long = 7;  // E2BIG
inline constexpr int not_executable = 8;          // ENOEXEC
inline constexpr int bad_descriptor = 9;          // EBADF
inline constexpr int no_child = 10;               // ECHILD
inline constexpr int try_again = 11;              // EAGAIN
inline constexpr int no_memory = 12;              // ENOMEM
inline constexpr int access_denied = 13;          // EACCES
inline constexpr int bad_address = 14;            // EFAULT
inline constexpr int busy = 16;                   // EBUSY
inline constexpr int file_exists = 17;            // EEXIST
inline constexpr int cross_device = 18;           // EXDEV
inline constexpr int no_device = 19;              // ENODEV
inline constexpr int not_a_folder = 20;           // ENOTDIR
inline constexpr int is_a_folder = 21;            // EISDIR
inline constexpr int invalid = 22;                // EINVAL
inline constexpr int too_many_files_in_system = 23;  // ENFILE
inline constexpr int too_many_open_files = 24;    // EMFILE
inline constexpr int not_a_terminal = 25;         // ENOTTY
inline constexpr int file_too_large = 27;         // EFBIG
inline constexpr int disk_full = 28;              // ENOSPC
inline constexpr int bad_seek = 29;               // ESPIPE
inline constexpr int read_only_file_system = 30;  // EROFS
inline constexpr int too_many_links = 31;         // EMLINK
inline constexpr int broken_pipe = 32;            // EPIPE
inline constexpr int domain = 33;                 // EDOM
inline constexpr int out_of_range = 34;           // ERANGE
inline constexpr int deadlock = 36;               // EDEADLK
inline constexpr int name_too_long = 38;          // ENAMETOOLONG
inline constexpr int no_locks = 39;               // ENOLCK
inline constexpr int not_implemented = 40;        // ENOSYS
inline constexpr int folder_not_empty = 41;       // ENOTEMPTY
inline constexpr int illegal_sequence = 42;       // EILSEQ
}  // namespace error_code_value

}  // namespace sc::runtime
