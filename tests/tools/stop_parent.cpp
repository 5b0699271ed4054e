// stop_parent.exe: ends the process that started it, at once, as Task Manager or a closed window
// would end it; for the test of a kit stopped in the middle of a case. It then exits with 0.
#include <windows.h>

#include <tlhelp32.h>

int main() {
    DWORD self = GetCurrentProcessId(), parent = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, parent);
    if (!h || !TerminateProcess(h, 9)) return 1;
    return 0;
}
