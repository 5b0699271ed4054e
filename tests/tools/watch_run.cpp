// watch_run.exe: runs a program and stays past its end, for the tests of what a run leaves
// running. Under the harness's launcher, whose job ends everything when the program it started
// ends, a process the controller failed to end would be ended by the launcher before it could
// show; started through watch_run it has the time to show (a file it writes late, say).
//
//   watch_run.exe <how> <seconds> <command line of the program>
//     how      wait: let the program end by itself
//              end:  once C:\KVRA\LATE.LOG holds "late child running" (the late child of
//                    shared/late_child.h has started), end the program with TerminateProcess and code 9, as
//                    Task Manager would, leaving what it started to whatever it arranged
//     seconds  how long to stay after the program has ended
// The program gets watch_run's standard handles and environment. watch_run exits with the
// program's exit code, or with 255 when it could not start it or the late child never logged.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "shared/late_child.h"
#include "shared/tool_io.h"

namespace {

// The rest of a command line after one word (quoted or not) and the blanks after it.
const char* after_word(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    }
    while (*line && *line != ' ' && *line != '\t') ++line;
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

bool late_child_logged() {
    std::string log;
    return tool_io::read_whole_file(late_child::log_name, log) && log.find(late_child::running_line) != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 255;
    const std::string how = argv[1];
    const DWORD stay_ms = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)) * 1000;
    std::string line = after_word(after_word(after_word(GetCommandLineA())));
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 255;
    CloseHandle(pi.hThread);
    if (how == "end") {
        for (int waited = 0; !late_child_logged(); waited += 10) {
            if (waited > 60000) return 255;
            Sleep(10);
        }
        TerminateProcess(pi.hProcess, 9);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    Sleep(stay_ms);
    return static_cast<int>(code);
}
