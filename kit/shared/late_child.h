// A program of the tool chain that hangs after starting a child of its own, which writes a file
// late: what a time limit, or the end of the controller, must end whole. Shared by the tests'
// hangs_after_child.exe and the calculation stand-in (NUVOR_HANG=1), which the acceptance kit
// runs. A late file shows a process that outlived whatever was to end it; the line in the log
// shows that it had been running.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "shared/tool_io.h"

namespace late_child {

// The argument that makes a start of the program its late child.
inline const std::string argument = "--late";
// The log the late child appends to as soon as it runs, and its line.
inline const std::string log_name = "C:\\KVRA\\LATE.LOG";
inline const std::string running_line = "late child running\r\n";
// What it writes once SC_LATE_SECONDS seconds (6 when unset) have passed.
inline const std::string late_file = "C:\\KVRA\\LATE.TXT";
inline const std::string late_bytes = "late\r\n";

inline bool is_late_child(int argc, char** argv) { return argc > 1 && argument == argv[1]; }

// The late child's whole life; its exit code.
inline int run() {
    tool_io::append_file(log_name, running_line);
    std::string seconds = "6";
    tool_io::get_env("SC_LATE_SECONDS", seconds);
    Sleep(static_cast<DWORD>(std::strtoul(seconds.c_str(), nullptr, 10)) * 1000);
    return tool_io::write_whole_file(late_file, late_bytes) ? 0 : 1;
}

// Starts its late child, with the handles inherited as a real child would have them (it holds the
// step's output files too), then waits for ever without using the processor. The child is this
// program again, or the program SC_LATE_CHILD names (a 64-bit one beside a 32-bit hanging
// program, whose own child would take minutes to start under emulation). Returns 1 only when the
// child could not be started.
inline int start_and_hang() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string program = self;
    tool_io::get_env("SC_LATE_CHILD", program);
    std::string line = "\"" + program + "\" " + argument;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
    return 0;
}

}  // namespace late_child
