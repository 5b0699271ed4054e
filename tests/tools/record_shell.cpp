// record_shell.exe: a recording command interpreter, for the end-to-end tests.
//
// Named by COMSPEC in place of cmd.exe (Wine's cmd.exe is built in, so a program put over it in
// system32 would not run). At each start it appends one record to its log, C:\TOOLS\SHELL.LOG,
// or the file named by the variable SC_SHELL_LOG; lines end with CR LF:
//   start <n>          n = 0 for the first record of the log, then 1, 2, ...
//   cmdline <hex>      the bytes of GetCommandLineA, in hexadecimal
//   exit <code>        only when told to exit without running cmd.exe (below)
// tests/e2e/harness.h read_shell_log() parses it.
//
// Told an exit code for this start (the n-th of the decimal codes in SC_SHELL_EXIT, or else in
// the file C:\TOOLS\SHELL.EXIT; the last one once n is past the end), it exits with it at once.
// Otherwise it runs Wine's real interpreter: the command line "C:\windows\system32\cmd.exe"
// followed by every byte of its own command line after its program name (a quoted name ends at
// the next quote, another at the first blank or tab), with its standard handles inherited, waits,
// and exits with cmd.exe's exit code.
#include <windows.h>

#include <string>
#include <vector>

namespace {

const char hex_digits[] = "0123456789abcdef";

std::string hex(const char* data, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        out.push_back(hex_digits[c >> 4]);
        out.push_back(hex_digits[c & 15]);
    }
    return out;
}

bool get_env(const char* name, std::string& value) {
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

bool read_whole(const std::string& path, std::string& out) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return true;
}

// The n-th code of the text; false when it holds none.
bool nth_code(const std::string& text, std::size_t n, DWORD& code) {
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

void append_log(const std::string& path, const std::string& record) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
    HANDLE log = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &done, nullptr);
    CloseHandle(log);
}

}  // namespace

int main() {
    std::string log_path;
    if (!get_env("SC_SHELL_LOG", log_path) || log_path.empty()) log_path = "C:\\TOOLS\\SHELL.LOG";
    std::string old_log;
    read_whole(log_path, old_log);
    std::size_t n = 0;
    for (std::size_t at = 0; (at = old_log.find("start ", at)) != std::string::npos; at += 6)
        if (at == 0 || old_log[at - 1] == '\n') ++n;

    const char* own = GetCommandLineA();
    std::string line = own ? own : "";
    std::string record = "start " + std::to_string(n) + "\r\ncmdline " + hex(line.data(), line.size()) + "\r\n";

    std::string codes;
    if (!get_env("SC_SHELL_EXIT", codes)) read_whole("C:\\TOOLS\\SHELL.EXIT", codes);
    DWORD code = 0;
    if (nth_code(codes, n, code)) {
        append_log(log_path, record + "exit " + std::to_string(code) + "\r\n");
        ExitProcess(code);
    }
    append_log(log_path, record);

    std::size_t rest = 0;
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        rest = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (rest < line.size() && line[rest] != ' ' && line[rest] != '\t') ++rest;
    }
    static const char cmd[] = "C:\\windows\\system32\\cmd.exe";
    std::string command = std::string(cmd) + line.substr(rest);
    std::vector<char> writable(command.begin(), command.end());
    writable.push_back('\0');

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(cmd, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        DWORD error = GetLastError();
        std::string message = "record_shell: cannot start cmd.exe: " + std::to_string(error) + "\r\n";
        DWORD done = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message.data(), static_cast<DWORD>(message.size()), &done, nullptr);
        ExitProcess(error ? error : 1);
    }
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD exit_code = 1;
    GetExitCodeProcess(pi.hProcess, &exit_code);
    ExitProcess(exit_code);
}
