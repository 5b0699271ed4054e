// The controller's platform functions over the Win32 API: with win32_check_calls.cpp and
// win32_jobs.cpp, the only files of the product that include <windows.h>. Each function is the
// one Win32 call its name says, with no policy of its own.
#include <windows.h>

#include "platform/files.h"
#include "platform/handle.h"
#include "platform/journal_calls.h"
#include "platform/memory.h"
#include "platform/processes.h"
#include "platform/standard_handles.h"
#include "platform/this_process.h"

namespace sc::platform {
namespace {

// The platform layer's only state: where an exception nothing handles is sent, set once at
// start-up.
exception_exit the_exception_exit = nullptr;

// Reached from UnhandledExceptionFilter when no debugger takes the exception.
LONG WINAPI top_level_filter(EXCEPTION_POINTERS* info) {
    // Hands the exception code to the exit set by set_exception_exit; when none has been set, the
    // exception passes on with nothing done here.
    if (the_exception_exit) the_exception_exit(static_cast<std::uint32_t>(info->ExceptionRecord->ExceptionCode));
    // EXCEPTION_CONTINUE_SEARCH lets the system's own handling go on if the exit callback ever
    // returns.
    return EXCEPTION_CONTINUE_SEARCH;
}

HANDLE to_win(handle h) { return reinterpret_cast<HANDLE>(h); }
// Win32 calls report failure with either INVALID_HANDLE_VALUE or null depending on the call, so
// both become no_handle and callers test for one value only.
handle from_win(HANDLE h) { return h == INVALID_HANDLE_VALUE || h == nullptr ? no_handle : reinterpret_cast<handle>(h); }

// Memory for a block of `bytes` bytes and two zero bytes after them, so that a copy always ends
// in an empty string whatever the source held.
char* block_memory(std::size_t bytes, std::size_t& size) {
    char* block = static_cast<char*>(allocate(bytes + 2));
    if (!block) return nullptr;
    // The two zeros sit past the first `bytes` bytes, so a copy of `bytes` bytes never overwrites
    // them: for bytes 10, size becomes 12 and block[10] and block[11] stay zero.
    block[bytes] = block[bytes + 1] = '\0';
    size = bytes + 2;
    return block;
}

}  // namespace

std::uint32_t get_version() { return GetVersion(); }

std::uint32_t get_acp() { return GetACP(); }

bool is_double_byte_code_page(std::uint32_t code_page) {
    CPINFO info;
    // A failed GetCPInfo gives false; only a MaxCharSize of exactly 2 counts, so single-byte pages
    // and pages with longer characters also give false.
    return GetCPInfo(code_page, &info) && info.MaxCharSize == 2;
}

bool is_lead_byte(std::uint32_t code_page, unsigned char c) { return IsDBCSLeadByteEx(code_page, c) != 0; }

const char* get_command_line() { return GetCommandLineA(); }

block_result get_environment_block(char*& block, std::size_t& size) {
    block = nullptr;
    size = 0;
    if (wchar_t* wide = GetEnvironmentStringsW()) {
        const wchar_t* end = wide;
        while (*end) end += wcslen(end) + 1;  // the block ends with an empty string
        // The walk stops on the final empty string, so length leaves out the block's last
        // terminator: for "A=1\0B=2\0\0", end stops at index 8 and length is 8.
        int length = static_cast<int>(end - wide);
        // An empty environment asks for no conversion and keeps bytes at 0, so the block is just
        // the two zeros from block_memory.
        int bytes = length == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
        // converts is false only when a non-empty block yielded no bytes, that is, when the
        // conversion failed; only then is the ANSI block tried.
        bool converts = length == 0 || bytes > 0;
        // With an explicit length the conversion adds no terminator of its own; block_memory's two
        // zeros end the block. A failed allocation leaves block null and gives no_memory below.
        if (converts && (block = block_memory(static_cast<std::size_t>(bytes), size)) && bytes > 0)
            WideCharToMultiByte(CP_ACP, 0, wide, length, block, bytes, nullptr, nullptr);
        FreeEnvironmentStringsW(wide);
        if (converts) return block ? block_result::ok : block_result::no_memory;
    }
    // The wide form is missing or would not convert: take the ANSI block.
    char* narrow = GetEnvironmentStrings();
    // missing only when neither the wide nor the ANSI block could be had.
    if (!narrow) return block_result::missing;
    const char* end = narrow;
    while (*end) end += strlen(end) + 1;
    std::size_t bytes = static_cast<std::size_t>(end - narrow);
    // The copy stops before the last terminator, as the wide path does, so both paths end the same
    // way.
    if ((block = block_memory(bytes, size))) memcpy(block, narrow, bytes);
    FreeEnvironmentStringsA(narrow);
    return block ? block_result::ok : block_result::no_memory;
}

startup_reserved get_startup_reserved() {
    STARTUPINFOA info;
    GetStartupInfoA(&info);
    // These are the reserved fields a parent sets through create_process; the descriptor table
    // reads its hand-over block from them.
    return startup_reserved{info.cbReserved2, info.lpReserved2};
}

handle get_std_handle(std_stream which) {
    static const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    // ids is indexed by the std_stream value, so input, output and error must be 0, 1 and 2 in
    // that order.
    return from_win(GetStdHandle(ids[static_cast<int>(which)]));
}

// The cast needs file_type's values to be GetFileType's own codes.
file_type get_file_type(handle h) { return static_cast<file_type>(GetFileType(to_win(h))); }

// A zero-byte request is raised to one byte so it still gets a block of its own.
void* allocate(std::size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes == 0 ? 1 : bytes); }

void release(void* block) {
    if (block) HeapFree(GetProcessHeap(), 0, block);
}

handle create_file(const char* name, std::uint32_t access_bits, creation how) {
    // Only the read and write bits are mapped; any other bit in access_bits is ignored.
    DWORD access = ((access_bits & access_read) ? GENERIC_READ : 0) | ((access_bits & access_write) ? GENERIC_WRITE : 0);
    // The handle is made inheritable, and create_process passes TRUE for inheritance, so files
    // opened here can be handed to a child.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Every creation value other than create_new opens an existing file and fails if there is
    // none.
    DWORD disposition = how == creation::create_new ? CREATE_NEW : OPEN_EXISTING;
    return from_win(CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool read_file(handle h, void* into, std::uint32_t count, std::uint32_t& done) {
    DWORD got = 0;
    BOOL ok = ReadFile(to_win(h), into, count, &got, nullptr);
    // done is set even when the read fails, to whatever ReadFile reported.
    done = got;
    return ok != 0;
}

bool write_file(handle h, const void* from, std::uint32_t count, std::uint32_t& done) {
    DWORD put = 0;
    BOOL ok = WriteFile(to_win(h), from, count, &put, nullptr);
    done = put;
    return ok != 0;
}

bool close_handle(handle h) { return CloseHandle(to_win(h)) != 0; }

bool get_file_identity(handle h, file_identity& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(to_win(h), &info)) return false;
    id.volume = info.dwVolumeSerialNumber;
    // Volume serial and 64-bit index together name a file whatever path opened it, so two handles
    // with equal identity refer to the same file.
    id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Any attributes at all count, so a folder also counts as existing.
bool file_exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

bool delete_file(const char* name) { return DeleteFileA(name) != 0; }

bool set_file_pointer(handle h, std::uint32_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    // The offset is 32-bit and always counted from the start, so positions past 4 GiB cannot be
    // set.
    return SetFilePointerEx(to_win(h), to, nullptr, FILE_BEGIN) != 0;
}

bool set_end_of_file(handle h) { return SetEndOfFile(to_win(h)) != 0; }

bool create_process(const process_request& request, process_handles& started) {
    STARTUPINFOA info{};
    info.cb = sizeof info;
    info.cbReserved2 = request.reserved_size;
    info.lpReserved2 = const_cast<LPBYTE>(request.reserved);
    PROCESS_INFORMATION child{};
    const DWORD flags = request.suspended ? CREATE_SUSPENDED : 0;
    // Inheritance is on, and no environment or current folder is given, so the child takes the
    // parent's; lpReserved2 carries the hand-over block.
    if (!CreateProcessA(request.application, request.command_line, nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &info, &child))
        return false;
    // Both handles are returned open; the caller must close them.
    started.process = reinterpret_cast<handle>(child.hProcess);
    started.thread = reinterpret_cast<handle>(child.hThread);
    return true;
}

wait_outcome wait_for_process(handle process, std::uint32_t ms) {
    switch (WaitForSingleObject(to_win(process), ms)) {
        case WAIT_OBJECT_0: return wait_outcome::ended;
        case WAIT_TIMEOUT: return wait_outcome::timed_out;
        // WAIT_FAILED and WAIT_ABANDONED both come out as failed.
        default: return wait_outcome::failed;
    }
}

bool get_exit_code(handle process, std::uint32_t& code) {
    DWORD value = 0;
    if (!GetExitCodeProcess(to_win(process), &value)) return false;
    code = value;
    return true;
}

std::uint32_t last_error() { return GetLastError(); }

void exit_process(std::uint32_t status) { ExitProcess(status); }

void set_exception_exit(exception_exit on_exception) {
    the_exception_exit = on_exception;
    // The callback is stored before the filter goes in, so an exception right after installation
    // already finds it.
    SetUnhandledExceptionFilter(top_level_filter);
}

handle open_append_file(const char* name) {
    // No security attributes: the handle is not inherited.
    return from_win(CreateFileA(name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool get_file_stamp(const char* name, file_stamp& stamp) {
    // Cleared first, so a failed query leaves exists false and all fields zero.
    stamp = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data)) return false;
    stamp.exists = true;
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // The time is a FILETIME: 100-nanosecond intervals since 1601, UTC.
    stamp.last_write = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                       data.ftLastWriteTime.dwLowDateTime;
    return true;
}

utc_time get_utc_time() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// The 64-bit tick count does not wrap after about 49.7 days as GetTickCount does.
std::uint64_t get_tick_ms() { return GetTickCount64(); }

std::uint32_t get_process_id() { return GetCurrentProcessId(); }

bool get_module_path(char* into, std::uint32_t size, std::uint32_t& length) {
    length = GetModuleFileNameA(nullptr, into, size);
    // GetModuleFileNameA returns size itself when the path was cut, so only a length strictly
    // between 0 and size counts as a whole path.
    return length > 0 && length < size;
}

bool ansi_to_utf8(const char* text, std::uint32_t length, char* into, std::uint32_t capacity, std::uint32_t& written) {
    written = 0;
    // Zero length returns success at once, since both conversions fail on an empty input.
    if (length == 0) return true;
    int wide_length = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (wide_length <= 0) return false;
    auto* wide = static_cast<wchar_t*>(allocate(sizeof(wchar_t) * static_cast<std::size_t>(wide_length)));
    if (!wide) return false;
    int got = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide, wide_length);
    // The output is not terminated, and a capacity too small for the result makes the call return
    // 0, which fails the whole conversion with written left 0.
    int put = got > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, got, into, static_cast<int>(capacity), nullptr, nullptr) : 0;
    release(wide);
    if (put <= 0) return false;
    written = static_cast<std::uint32_t>(put);
    return true;
}

}  // namespace sc::platform
