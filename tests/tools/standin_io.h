// Small raw-byte helpers shared by the stand-in programs of the tool chain. They write through
// the Win32 handles directly so that what reaches a file or the console is exactly the bytes
// given, with no line-end translation.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace standin {

inline bool read_whole_file(const char* name, std::string& bytes) {
    HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char block[4096];
    DWORD got = 0;
    while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    CloseHandle(h);
    return true;
}

inline bool write_whole_file(const char* name, const std::string& bytes) {
    HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
}

inline void write_out(const std::string& bytes) {
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

// The exit code a test asks for through the environment, e.g. NUVOR_EXIT=65535; `fallback`
// when the variable is not set. Accepts any 32-bit value, written as an unsigned or negative
// decimal number.
inline UINT exit_code_from(const char* variable, UINT fallback) {
    char value[32];
    DWORD n = GetEnvironmentVariableA(variable, value, sizeof value);
    if (n == 0 || n >= sizeof value) return fallback;
    return static_cast<UINT>(std::strtoll(value, nullptr, 10));
}

}  // namespace standin
