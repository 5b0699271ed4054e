// The benchmark's limit: the same child starts as the controller makes for N sets (three
// interpreter runs with the same copy commands and one calculation run per set, then the final
// program) and the marker file, with no other logic. N is the first argument.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void run(const std::string& application, std::string command_line) {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &child))
        return;
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
}

void shell(const std::string& interpreter, const std::string& command) {
    run(interpreter, interpreter + " /c " + command);
}

}  // namespace

int main(int argc, char** argv) {
    int sets = argc > 1 ? std::atoi(argv[1]) : 0;
    char interpreter[MAX_PATH] = "C:\\windows\\system32\\cmd.exe";
    GetEnvironmentVariableA("COMSPEC", interpreter, sizeof interpreter);
    for (int k = 1; k <= sets; ++k) {
        std::string n = std::to_string(k);
        shell(interpreter, "copy c:\\KVRA\\FSM" + n + ".TXT  c:\\KVRA\\FSM.TXT");
        shell(interpreter, "copy c:\\KVRA\\D" + n + ".TXT  c:\\KVRA\\disc-line.dat");
        run("C:\\KVRA\\NUVOR.EXE", k == 1 ? "C:\\KVRA\\NUVOR.EXE" : "C:\\KVRA\\NUVOR.EXE -s");
        shell(interpreter, "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + n + ".txt");
    }
    run("C:\\KVRA\\ravolinex.exe", "C:\\KVRA\\ravolinex.exe");
    HANDLE marker = CreateFileA("C:\\KVRA\\FLAG1.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (marker == INVALID_HANDLE_VALUE) return 1;
    DWORD done = 0;
    WriteFile(marker, " OK\r\n", 5, &done, nullptr);
    CloseHandle(marker);
    return 0;
}
