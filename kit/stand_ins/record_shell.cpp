// record_shell.exe: a recording command interpreter, for the end-to-end tests and the kit.
//
// At each start it first writes "SHELL:" and its command line after the program name, with CR LF,
// to standard output (through descriptor 1 of the hand-over block, as a C runtime would).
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
//
// Under the acceptance kit (SC_SHELL_COPY set) it keeps no log of its own beside the kit's child
// log (tool_io::log_child_start) and does a "/c copy SOURCE TARGET" itself, so that what the
// controller's console shows does not depend on the machine's cmd.exe (which prints "1 file(s)
// copied." on Windows and nothing under Wine): nothing on success (exit 0), and on failure
// "SHELL: copy failed, error <GetLastError>" on standard error (exit 1). Other commands go to
// cmd.exe as above.
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "shared/tool_io.h"

using tool_io::get_env;
using tool_io::hex;
using tool_io::nth_code;

namespace {

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

bool is_word(const std::string& word, const char* upper) {
    if (word.size() != std::strlen(upper)) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != upper[i]) return false;
    return true;
}

// The copy the kit's cases ask for; false when `arguments` is some other command.
bool copy_itself(const std::string& arguments) {
    std::vector<std::string> words = words_of(arguments);
    if (words.size() != 4 || !is_word(words[0], "/C") || !is_word(words[1], "COPY")) return false;
    if (CopyFileA(words[2].c_str(), words[3].c_str(), FALSE)) ExitProcess(0);
    tool_io::write_all(GetStdHandle(STD_ERROR_HANDLE),
                       "SHELL: copy failed, error " + std::to_string(GetLastError()) + "\r\n");
    ExitProcess(1);
}

}  // namespace

int main() {
    tool_io::log_child_start("shell");
    std::string under_kit;
    bool kit = get_env("SC_SHELL_COPY", under_kit);
    const char* own = GetCommandLineA();
    std::string line = own ? own : "";
    std::size_t rest = 0;
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        rest = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (rest < line.size() && line[rest] != ' ' && line[rest] != '\t') ++rest;
    }
    // One line per command on standard output, through the handle the controller handed over as
    // descriptor 1, so that the order of its records and its commands can be checked.
    tool_io::write_out("SHELL:" + line.substr(rest) + "\r\n");
    if (kit) copy_itself(line.substr(rest));

    std::string log_path;
    if (!get_env("SC_SHELL_LOG", log_path) || log_path.empty()) log_path = "C:\\TOOLS\\SHELL.LOG";
    std::size_t n = tool_io::starts_logged(log_path);
    std::string record = "start " + std::to_string(n) + "\r\ncmdline " + hex(line.data(), line.size()) + "\r\n";

    std::string codes;
    if (!kit && !get_env("SC_SHELL_EXIT", codes)) tool_io::read_whole_file("C:\\TOOLS\\SHELL.EXIT", codes);
    DWORD code = 0;
    if (nth_code(codes, n, code)) {
        tool_io::append_file(log_path, record + "exit " + std::to_string(code) + "\r\n");
        ExitProcess(code);
    }
    if (!kit) tool_io::append_file(log_path, record);

    // The machine's own interpreter: C:\windows\system32 under Wine, wherever Windows lives elsewhere.
    char system[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(system, MAX_PATH);
    std::string cmd = std::string(system, length < MAX_PATH ? length : 0) + "\\cmd.exe";
    std::string command = cmd + line.substr(rest);
    std::vector<char> writable(command.begin(), command.end());
    writable.push_back('\0');

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(cmd.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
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
