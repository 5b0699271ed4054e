// hangs_after_child.exe: a program of the tool chain that never ends and has started a child of
// its own, for the tests of the time limits. It stands in for the calculation (NUVOR.EXE), the
// final program (ravolinex.exe) or the command interpreter (COMSPEC) of a step that a limit, or
// the end of the controller, must end with everything it started.
//
// Each start appends "started <its command line>" and CR LF to C:\TOOLS\LATE.LOG, starts itself
// with the argument --late, and then waits for ever. The child first appends "late child running"
// and CR LF to the log. The child, after SC_LATE_SECONDS seconds (6 when unset), writes
// C:\KVRA\LATE.TXT ("late" and CR LF) and ends. A LATE.TXT therefore shows a process that
// outlived whatever was to end it; the log shows that it had been running.
#include <windows.h>

#include <string>

#include "shared/tool_io.h"

namespace {

const std::string log_name = "C:\\TOOLS\\LATE.LOG";
const std::string running_line = "late child running\r\n";

int late_child() {
    tool_io::append_file(log_name, running_line);
    std::string seconds = "6";
    tool_io::get_env("SC_LATE_SECONDS", seconds);
    Sleep(static_cast<DWORD>(std::strtoul(seconds.c_str(), nullptr, 10)) * 1000);
    return tool_io::write_whole_file("C:\\KVRA\\LATE.TXT", "late\r\n") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--late") return late_child();
    tool_io::append_file(log_name, std::string("started ") + GetCommandLineA() + "\r\n");
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = std::string("\"") + self + "\" --late";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Handles inherited, as a real child would have them: it holds the step's output files too.
    if (!CreateProcessA(self, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Waits on itself: for ever, and without using the processor.
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
    return 0;
}
