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

#include "tool_io.h"

using tool_io::get_env;
using tool_io::hex;
using tool_io::nth_code;

int main() {
    std::string log_path;
    if (!get_env("SC_SHELL_LOG", log_path) || log_path.empty()) log_path = "C:\\TOOLS\\SHELL.LOG";
    std::size_t n = tool_io::starts_logged(log_path);

    const char* own = GetCommandLineA();
    std::string line = own ? own : "";
    std::string record = "start " + std::to_string(n) + "\r\ncmdline " + hex(line.data(), line.size()) + "\r\n";

    std::string codes;
    if (!get_env("SC_SHELL_EXIT", codes)) tool_io::read_whole_file("C:\\TOOLS\\SHELL.EXIT", codes);
    DWORD code = 0;
    if (nth_code(codes, n, code)) {
        tool_io::append_file(log_path, record + "exit " + std::to_string(code) + "\r\n");
        ExitProcess(code);
    }
    tool_io::append_file(log_path, record);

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
