// launcher.exe CONTROL-FILE: the Windows side of the end-to-end harness (tests/e2e/harness.h).
//
// Wine hands only the low 8 bits of an exit code to a Linux parent, and a Unix environment
// cannot set COMSPEC for a Windows program. So the harness starts this launcher, which starts
// the program under test the way a Windows parent would and reports the full exit code.
//
// The control file holds pairs of zero-ended strings, KEY then VALUE, in any order:
//   program  Windows path of the program (lpApplicationName)
//   cmdline  the whole command line
//   cwd      the current directory of the program
//   set      NAME=value   a variable set in the program's environment (several allowed)
//   unset    NAME         a variable removed from it (several allowed)
//                         Both apply, in order, to this launcher's own (Wine's) environment;
//                         names match without regard to case; a new variable goes at the end.
//   stdin    a file whose bytes are standard input, or "*closed" (NULL handle), or "*console"
//            (this launcher's own standard input, a Wine console on a pseudo-terminal)
//   stdout, stderr   files made (replaced) to receive standard output and standard error
//   hold_none, hold_read   a file this launcher holds open for reading, sharing nothing or
//            reading only, while the program runs (several allowed)
//   sync     (console) a line to read first from the console, before anything else: Wine's
//            console host reads the terminal only while a read is waiting, so this read makes it
//            take in everything typed ahead; the lines after the sync line stay queued for the
//            program. A different line read is an error.
//   synced   (console) a file made once the sync line was read
//   go       a file to wait for before starting the program (the harness makes it once the
//            typed input is taken, and the terminal hung up if asked)
//   timeout_ms   how long to wait for the program; then it and what it started are ended
//   handles  a file made to receive the standard handles given to the program, as three signed
//            decimal numbers "<in> <out> <err>" on one line (0 for a NULL handle)
//   result   the file receiving the outcome, one line:
//            "exit <code>"                 the program ended; GetExitCodeProcess, decimal
//            "timeout"                     it was ended after timeout_ms
//            "error <step> <GetLastError>" the launcher failed at <step> (e.g. CreateProcessA)
// Handles given to the program are inheritable and passed with STARTF_USESTDHANDLES; the held
// files are not inherited. The program runs in a job object so that whatever it leaves running
// is ended with it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shared/tool_io.h"

namespace {

std::string result_path;

void write_result(const std::string& line) {
    HANDLE h = CreateFileA(result_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "launcher: cannot write %s: %lu\n", result_path.c_str(), GetLastError());
        return;
    }
    std::string text = line + "\n";
    DWORD done = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(h);
}

[[noreturn]] void fail(const char* step, DWORD error) {
    std::fprintf(stderr, "launcher: %s failed: %lu\n", step, error);
    write_result(std::string("error ") + step + " " + std::to_string(error));
    ExitProcess(1);
}

// The name of an environment entry: up to the first '=' after the first character (entries
// such as "=C:=C:\KVRA" keep their leading '=').
std::string entry_name(const std::string& entry) {
    std::size_t eq = entry.find('=', 1);
    return eq == std::string::npos ? entry : entry.substr(0, eq);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: launcher CONTROL-FILE\n");
        return 2;
    }
    std::string control;
    if (!tool_io::read_whole_file(argv[1], control)) {
        std::fprintf(stderr, "launcher: cannot read %s: %lu\n", argv[1], GetLastError());
        return 2;
    }
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < control.size();) {
        std::size_t end = control.find('\0', at);
        if (end == std::string::npos) end = control.size();
        fields.push_back(control.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() % 2 != 0) {
        std::fprintf(stderr, "launcher: odd number of fields in %s\n", argv[1]);
        return 2;
    }

    std::string program, cmdline, cwd, stdin_spec = "*closed", stdout_path, stderr_path, go_path, sync_line,
        synced_path, handles_path;
    bool sync = false;
    DWORD timeout_ms = INFINITE;
    std::vector<std::pair<std::string, bool>> holds;  // path, read sharing
    std::vector<std::string> env = tool_io::current_environment();  // then changed in order
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        const std::string& key = fields[i];
        const std::string& value = fields[i + 1];
        if (key == "program") program = value;
        else if (key == "cmdline") cmdline = value;
        else if (key == "cwd") cwd = value;
        else if (key == "stdin") stdin_spec = value;
        else if (key == "stdout") stdout_path = value;
        else if (key == "stderr") stderr_path = value;
        else if (key == "go") go_path = value;
        else if (key == "sync") {
            sync = true;
            sync_line = value;
        } else if (key == "synced") synced_path = value;
        else if (key == "result") result_path = value;
        else if (key == "handles") handles_path = value;
        else if (key == "timeout_ms") timeout_ms = static_cast<DWORD>(std::stoul(value));
        else if (key == "hold_none") holds.emplace_back(value, false);
        else if (key == "hold_read") holds.emplace_back(value, true);
        else if (key == "set") {
            std::string name = entry_name(value), rest = value.substr(std::min(value.size(), name.size() + 1));
            tool_io::change_environment(env, name, &rest);
        } else if (key == "unset") {
            tool_io::change_environment(env, value, nullptr);
        } else {
            std::fprintf(stderr, "launcher: unknown key %s\n", key.c_str());
            return 2;
        }
    }
    if (result_path.empty() || program.empty()) {
        std::fprintf(stderr, "launcher: control file lacks result or program\n");
        return 2;
    }
    if (cmdline.empty()) cmdline = program;

    std::string env_block = tool_io::environment_block(env);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    if (stdin_spec == "*closed") {
        si.hStdInput = nullptr;
    } else if (stdin_spec == "*console") {
        HANDLE own = GetStdHandle(STD_INPUT_HANDLE);
        if (!DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &si.hStdInput, 0, TRUE,
                             DUPLICATE_SAME_ACCESS))
            fail("DuplicateHandle(console)", GetLastError());
    } else {
        si.hStdInput = tool_io::inheritable_open(stdin_spec, GENERIC_READ, OPEN_EXISTING);
        if (si.hStdInput == INVALID_HANDLE_VALUE) fail("CreateFileA(stdin)", GetLastError());
    }
    si.hStdOutput = tool_io::inheritable_open(stdout_path, GENERIC_WRITE, CREATE_ALWAYS);
    if (si.hStdOutput == INVALID_HANDLE_VALUE) fail("CreateFileA(stdout)", GetLastError());
    si.hStdError = tool_io::inheritable_open(stderr_path, GENERIC_WRITE, CREATE_ALWAYS);
    if (si.hStdError == INVALID_HANDLE_VALUE) fail("CreateFileA(stderr)", GetLastError());

    if (!handles_path.empty()) {
        std::string line;
        for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
            line += std::to_string(static_cast<long long>(reinterpret_cast<INT_PTR>(h))) + " ";
        line.back() = '\n';
        if (!tool_io::write_whole_file(handles_path, line)) fail("writing the handles file", GetLastError());
    }

    std::vector<HANDLE> held;
    for (const auto& [path, share_read] : holds) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, share_read ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) fail("CreateFileA(hold)", GetLastError());
        held.push_back(h);
    }

    if (sync) {
        std::string want = sync_line + "\r\n";
        std::vector<char> got(want.size() + 256);
        DWORD n = 0;
        if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), got.data(), static_cast<DWORD>(got.size()), &n, nullptr))
            fail("ReadFile(sync)", GetLastError());
        if (std::string(got.data(), n) != want) fail("ReadFile(sync): another line", ERROR_INVALID_DATA);
        HANDLE h = CreateFileA(synced_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) fail("CreateFileA(synced)", GetLastError());
        CloseHandle(h);
    }
    if (!go_path.empty()) {
        DWORD waited = 0;
        while (GetFileAttributesA(go_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (timeout_ms != INFINITE && waited > timeout_ms) fail("waiting for go", ERROR_TIMEOUT);
            Sleep(5);
            waited += 5;
        }
    }

    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    std::vector<char> line(cmdline.begin(), cmdline.end());
    line.push_back('\0');
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, env_block.data(),
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi))
        fail("CreateProcessA", GetLastError());
    if (job && !AssignProcessToJobObject(job, pi.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);

    DWORD waited = WaitForSingleObject(pi.hProcess, timeout_ms);
    if (waited != WAIT_OBJECT_0) {
        if (job) TerminateJobObject(job, 0xDEADu);
        TerminateProcess(pi.hProcess, 0xDEADu);
        WaitForSingleObject(pi.hProcess, 5000);
        write_result("timeout");
        if (job) CloseHandle(job);
        return 0;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(pi.hProcess, &code)) fail("GetExitCodeProcess", GetLastError());
    if (job) CloseHandle(job);  // ends whatever the program left running
    for (HANDLE h : held) CloseHandle(h);
    CloseHandle(si.hStdOutput);
    CloseHandle(si.hStdError);
    write_result("exit " + std::to_string(code));
    return 0;
}
