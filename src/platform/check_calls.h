// The pre-flight check's own calls; the controller makes none of them.
#pragma once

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
