// screen_of.exe PROGRAM [ARGUMENTS]: runs a console program with its standard output and error on
// this process's console, as in an operator's console window, then writes what that window
// shows to its own standard output: one line per row of the screen, with the blanks at the end of
// each row cut and the blank rows at the end left out. Exits with the program's status.
// The screen is read back from the console (what the console host drew), not from a terminal
// stream, so a test compares the text an operator sees.
#include <windows.h>

#include <string>
#include <vector>

int main() {
    // The command line after this tool's own name (which holds no blank).
    std::string line = GetCommandLineA();
    std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return 2;
    std::string command = line.substr(blank + 1);

    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return 3;
    // A blank screen first: only the program's own lines are read back.
    DWORD done = 0;
    FillConsoleOutputCharacterA(screen, ' ', static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y, COORD{0, 0}, &done);
    SetConsoleCursorPosition(screen, COORD{0, 0});

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = screen;
    si.hStdError = screen;
    std::vector<char> writable(command.begin(), command.end());
    writable.push_back('\0');
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 4;
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);

    std::vector<std::string> rows;
    std::vector<char> row(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        DWORD got = 0;
        if (!ReadConsoleOutputCharacterA(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &got))
            return 5;
        std::string text(row.data(), got);
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string shown;
    for (const std::string& text : rows) shown += text + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), shown.data(), static_cast<DWORD>(shown.size()), &written, nullptr);
    return static_cast<int>(status);
}
