// never_ends.exe: a "controller" that never ends and leaves a process of its own running, for the
// kit's test of its per-case limit: the kit must end both before the next case starts. The
// left process holds a named mutex while it runs; a start that finds it says so on standard
// output, which the kit then reports as the case's output.
#include <windows.h>

#include <string>

int main(int argc, char**) {
    const char* const left_running = "Local\\never_ends-left-running";
    if (argc < 2) {
        HANDLE earlier = OpenMutexA(SYNCHRONIZE, FALSE, left_running);
        if (earlier) {
            const char text[] = "a process of the case before is still running\r\n";
            DWORD written = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, sizeof text - 1, &written, nullptr);
            CloseHandle(earlier);
        }
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string line = "never_ends.exe child";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        CreateMutexA(nullptr, TRUE, left_running);
    }
    // Waits on itself: for ever, and without using the processor.
    WaitForSingleObject(GetCurrentProcess(), INFINITE);
    return 0;
}
