// Small Win32 helpers shared by the test and demo tools: whole files, raw writes, environment
// values, and the instructions tests give the tools. Bytes go through the Win32 handles
// directly, so what reaches a file or the console is exactly the bytes given.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tool_io {

inline bool read_whole_file(const std::string& name, std::string& bytes) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char block[4096];
    DWORD got = 0;
    while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    CloseHandle(h);
    return true;
}

inline bool write_whole_file(const std::string& name, const std::string& bytes) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(h);
    return ok && done == bytes.size();
}

// Makes an empty file; false when it is there already or cannot be made.
inline bool write_new_file(const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

// Appends to a log file that other starts of the tool append to as well (its folder is made).
inline void append_file(const std::string& name, const std::string& record) {
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) CreateDirectoryA(name.substr(0, slash).c_str(), nullptr);
    HANDLE h = CreateFileA(name.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &done, nullptr);
    CloseHandle(h);
}

// How many starts a tool has logged: the records that begin with a line "start <n>".
inline std::size_t starts_logged(const std::string& log_name) {
    std::string log;
    read_whole_file(log_name, log);
    std::size_t n = 0;
    for (std::size_t at = 0; (at = log.find("start ", at)) != std::string::npos; at += 6)
        if (at == 0 || log[at - 1] == '\n') ++n;
    return n;
}

inline void write_all(HANDLE h, const std::string& bytes) {
    if (bytes.empty() || h == nullptr || h == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

// The hand-over block this program was started with (lpReserved2 of GetStartupInfoA): a count,
// a flags byte per descriptor, then a handle per descriptor of this program's pointer width.
// Empty when there is none or it is too short for the count it gives.
struct handed_over {
    std::vector<unsigned char> flags;
    std::vector<HANDLE> handles;
};

inline handed_over hand_over_block() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    handed_over block;
    int count = 0;
    if (si.lpReserved2 == nullptr || si.cbReserved2 < sizeof count) return block;
    std::memcpy(&count, si.lpReserved2, sizeof count);
    const std::size_t room = (si.cbReserved2 - sizeof count) / (1 + sizeof(HANDLE));
    if (count <= 0 || static_cast<std::size_t>(count) > room) return block;
    const unsigned char* flags = si.lpReserved2 + sizeof count;
    const unsigned char* handles = flags + count;
    for (int fd = 0; fd < count; ++fd) {
        HANDLE h;
        std::memcpy(&h, handles + fd * sizeof h, sizeof h);
        block.flags.push_back(flags[fd]);
        block.handles.push_back(h);
    }
    return block;
}

// Descriptor 1's handle as the block hands it over, as a C runtime would take it for its
// standard output; the standard output handle when the block names none.
inline HANDLE descriptor_1() {
    handed_over block = hand_over_block();
    if (block.flags.size() > 1 && (block.flags[1] & 0x01) && block.handles[1] != nullptr &&
        block.handles[1] != INVALID_HANDLE_VALUE)
        return block.handles[1];
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

// What the stand-ins print goes through descriptor 1, as the real programs' runtime does: when the
// parent handed over a handle that is not this program's own, the bytes are lost and the
// comparison of standard output shows it.
inline void write_out(const std::string& bytes) { write_all(descriptor_1(), bytes); }

inline std::string hex(const char* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The value of an environment variable; false when it is not set (an empty value is set).
inline bool get_env(const char* name, std::string& value) {
    DWORD need = GetEnvironmentVariableA(name, nullptr, 0);
    if (need == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
        value.clear();
        return true;
    }
    std::vector<char> buffer(need + 1);
    DWORD got = GetEnvironmentVariableA(name, buffer.data(), need + 1);
    value.assign(buffer.data(), got);
    return true;
}

inline std::string std_handle_type(DWORD which) {
    HANDLE h = GetStdHandle(which);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return "none";
    return std::to_string(GetFileType(h));
}

// " <word>" per descriptor of `block`, as the "own" line below gives them.
inline std::string own_handle_types(const handed_over& block) {
    std::string words;
    for (std::size_t fd = 0; fd < block.flags.size(); ++fd) {
        HANDLE h = block.handles[fd];
        words += ' ';
        if (!(block.flags[fd] & 0x01)) {
            words += '-';
        } else if (h == nullptr || h == INVALID_HANDLE_VALUE) {
            words += "none";
        } else {
            SetLastError(NO_ERROR);
            DWORD type = GetFileType(h);
            words += type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR ? "bad" : std::to_string(type);
        }
    }
    return words;
}

// What a started program was given, as lines ended by CR LF (byte strings in hexadecimal):
//   cmdline <hex>                  the bytes of GetCommandLineA
//   reserved2 null                 lpReserved2 of GetStartupInfoA was NULL, or
//   reserved2 <cbReserved2> <hex>  its cbReserved2 bytes (the hand-over block)
//   types <in> <out> <err>         GetFileType of the three standard handles, "none" for a NULL
//                                  or INVALID_HANDLE_VALUE handle
//   own <word>...                  for each descriptor of the hand-over block, whether its handle
//                                  is one this program has: "-" for a descriptor not open, "none"
//                                  for a NULL or INVALID_HANDLE_VALUE handle, else GetFileType of
//                                  the handle here, or "bad" when that fails (a parent that let its
//                                  children inherit no handle hands over values that mean nothing)
//   cwd <hex>                      GetCurrentDirectoryA
inline std::string start_facts() {
    const char* line = GetCommandLineA();
    std::string record = "cmdline " + (line ? hex(line, lstrlenA(line)) : std::string()) + "\r\n";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    if (si.lpReserved2 == nullptr)
        record += "reserved2 null\r\n";
    else
        record += "reserved2 " + std::to_string(si.cbReserved2) + " " +
                  hex(reinterpret_cast<const char*>(si.lpReserved2), si.cbReserved2) + "\r\n";
    record += "types " + std_handle_type(STD_INPUT_HANDLE) + " " + std_handle_type(STD_OUTPUT_HANDLE) + " " +
              std_handle_type(STD_ERROR_HANDLE) + "\r\n";
    record += "own" + own_handle_types(hand_over_block()) + "\r\n";
    char cwd[MAX_PATH + 1] = {};
    DWORD cwd_size = GetCurrentDirectoryA(sizeof cwd, cwd);
    record += "cwd " + hex(cwd, cwd_size < sizeof cwd ? cwd_size : 0) + "\r\n";
    return record;
}

// Under the acceptance kit every stand-in appends "start <n>", "tool <name>" and its start_facts()
// to the one log named by SC_CHILD_LOG, so the kit sees all children in the order they started.
inline void log_child_start(const char* tool) {
    std::string log_path;
    if (!get_env("SC_CHILD_LOG", log_path) || log_path.empty()) return;
    std::size_t n = starts_logged(log_path);
    append_file(log_path, "start " + std::to_string(n) + "\r\ntool " + tool + "\r\n" + start_facts());
}

// The n-th decimal code in the text (the last one once n is past the end); false when it holds
// none. Codes are full 32-bit values: 4294967295 is a code.
inline bool nth_code(const std::string& text, std::size_t n, DWORD& code) {
    std::vector<DWORD> codes;
    std::string digits;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ' ';
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (!digits.empty()) {
            codes.push_back(static_cast<DWORD>(std::stoull(digits)));
            digits.clear();
        }
    }
    if (codes.empty()) return false;
    code = n < codes.size() ? codes[n] : codes.back();
    return true;
}

// The exit code a test asks for through the environment, e.g. NUVOR_EXIT=65535; `fallback`
// when the variable is not set. Written as an unsigned or a negative decimal number.
inline UINT exit_code_from(const char* variable, UINT fallback) {
    std::string value;
    if (!get_env(variable, value) || value.empty()) return fallback;
    return static_cast<UINT>(std::strtoll(value.c_str(), nullptr, 10));
}

// A file opened with an inheritable handle, shared for reading, writing and deleting, for a
// child's standard handle.
inline HANDLE inheritable_open(const std::string& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment, one "NAME=value" entry each.
inline std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
    LPCH block = GetEnvironmentStringsA();
    for (const char* p = block; p && *p; p += std::strlen(p) + 1) entries.emplace_back(p);
    if (block) FreeEnvironmentStringsA(block);
    return entries;
}

// Sets `name` to `value` in `entries` (the first entry of that name, without regard to ASCII
// case, takes the new value and later ones go; a new name goes at the end), or removes every
// entry of that name when `value` is null.
inline void change_environment(std::vector<std::string>& entries, const std::string& name, const std::string* value) {
    auto same_name = [&name](const std::string& entry) {
        std::size_t eq = entry.find('=', 1);
        std::size_t length = eq == std::string::npos ? entry.size() : eq;
        if (length != name.size()) return false;
        for (std::size_t i = 0; i < length; ++i) {
            char x = entry[i], y = name[i];
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
            if (x != y) return false;
        }
        return true;
    };
    bool placed = false;
    for (std::size_t k = 0; k < entries.size();) {
        if (!same_name(entries[k])) {
            ++k;
        } else if (value && !placed) {
            entries[k++] = name + "=" + *value;
            placed = true;
        } else {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    if (value && !placed) entries.push_back(name + "=" + *value);
}

// The entries as an environment block for CreateProcessA: each ended by a zero byte, the block
// by one more.
inline std::string environment_block(const std::vector<std::string>& entries) {
    std::string block;
    for (const std::string& e : entries) block.append(e).push_back('\0');
    if (entries.empty()) block.push_back('\0');
    block.push_back('\0');
    return block;
}

}  // namespace tool_io
