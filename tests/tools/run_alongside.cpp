// run_alongside.exe: a program of the tool chain (the final program, say) that starts a second
// command while the controller waits for it, for the test of two wrapper runs at once: the
// second run starts while the first one certainly holds C:\KVRA, with no timing involved.
//
// It runs the whole command line held in C:\TOOLS\ALONGSIDE.CMD (for example
// "cmd.exe /c C:\KVRA\run-setcontrol.cmd") in the current folder, with no standard input and its
// standard output and error in C:\TOOLS\ALONGSIDE.OUT and C:\TOOLS\ALONGSIDE.ERR, waits for it,
// writes its exit code in decimal to C:\TOOLS\ALONGSIDE.EXIT and exits with 0. Exit status 1,
// and "error <step> <GetLastError>" in ALONGSIDE.EXIT, when it could not do so.
#include <windows.h>

#include <string>

#include "shared/tool_io.h"

namespace {

const std::string folder = "C:\\TOOLS\\";

int failed(const char* step) {
    tool_io::write_whole_file(folder + "ALONGSIDE.EXIT", std::string("error ") + step + " " +
                                                             std::to_string(GetLastError()) + "\r\n");
    return 1;
}

}  // namespace

int main() {
    std::string command;
    if (!tool_io::read_whole_file(folder + "ALONGSIDE.CMD", command)) return failed("ALONGSIDE.CMD");
    HANDLE out = tool_io::inheritable_open(folder + "ALONGSIDE.OUT", GENERIC_WRITE, CREATE_ALWAYS);
    if (out == INVALID_HANDLE_VALUE) return failed("ALONGSIDE.OUT");
    HANDLE err = tool_io::inheritable_open(folder + "ALONGSIDE.ERR", GENERIC_WRITE, CREATE_ALWAYS);
    if (err == INVALID_HANDLE_VALUE) return failed("ALONGSIDE.ERR");

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return failed("CreateProcessA");
    CloseHandle(out);
    CloseHandle(err);
    DWORD code = 0;
    if (WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(pi.hProcess, &code))
        return failed("GetExitCodeProcess");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (!tool_io::write_whole_file(folder + "ALONGSIDE.EXIT", std::to_string(code) + "\r\n"))
        return failed("ALONGSIDE.EXIT");
    return 0;
}
