// The pre-flight check's own calls; the controller makes none of them.
#pragma once

namespace sc::platform {

// What a name names: GetFileAttributesA. `missing` also when the name cannot be looked at at all;
// last_error() then tells why.
enum class entry_kind { missing, file, folder };
entry_kind get_entry_kind(const char* name);

// Whether the existing file `name` can be opened for writing, as a copy onto it opens it:
// CreateFileA with GENERIC_WRITE, shared for reading and writing, OPEN_EXISTING, closed at once.
// Nothing is written, so the file, its size and its times stay as they were. False when it cannot
// be opened (last_error() tells why).
bool can_open_for_writing(const char* name);

// Each running process's image name ("setcontrol.exe"), as the OS lists them
// (CreateToolhelp32Snapshot, Process32First, Process32Next), given to `visit` with `context`.
// False when the list could not be had or was cut short (last_error() tells why).
using process_name_visitor = void (*)(const char* image_name, void* context);
bool list_process_names(process_name_visitor visit, void* context);

// The handle width of the Windows the process runs on, whatever its own: 8 on 64-bit Windows
// (x64 or arm64), 4 on 32-bit Windows (GetNativeSystemInfo).
int native_system_width();

}  // namespace sc::platform
