// The pre-flight check's platform functions over the Win32 API (platform/check_calls.h), apart
// from the controller's so that a call of the check's own rebuilds only the check.
#include <windows.h>
#include <tlhelp32.h>

#include "platform/check_calls.h"

namespace sc::platform {

entry_kind get_entry_kind(const char* name) {
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return entry_kind::missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? entry_kind::folder : entry_kind::file;
}

bool can_open_for_writing(const char* name) {
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool list_process_names(process_name_visitor visit, void* context) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        visit(entry.szExeFile, context);
    // The walk ends with ERROR_NO_MORE_FILES; anything else cut the list short.
    DWORD why = GetLastError();
    CloseHandle(snapshot);
    SetLastError(why);
    return why == ERROR_NO_MORE_FILES;
}

int native_system_width() {
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
        case PROCESSOR_ARCHITECTURE_ARM64:
        case PROCESSOR_ARCHITECTURE_IA64: return 8;
        default: return 4;
    }
}

}  // namespace sc::platform
