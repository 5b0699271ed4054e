/*
 * Keeps the cleanup's state (the running case, whether C:\KVRA is the kit's, and the temporary
 * folder's name) in file-scope variables guarded by kit_lock. clean_up_when_stopped must run
 * before any holding_kit_lock, since it initializes the critical section and installs the handler.
 * A normal run ends through clean_up_at_end. A console event takes the lock, cleans up and exits
 * with 1 without leaving it.
 */
#include "kit_folders.h"

#include <windows.h>

#include "kit_files.h"
#include "shared/tool_io.h"

namespace sc::kit {

const std::string kvra = "C:\\KVRA";

namespace {

// The file that says a C:\KVRA is the kit's own; its first line is how a later run knows it.
const std::string made_by_kit = "C:\\KVRA\\MADE-BY-SETCONTROL-ACCEPT.TXT";
const std::string made_by_kit_text =
    "This folder was made by setcontrol-accept, which removes it when it ends.\r\n"
    "If it is still here, that kit was stopped; its next run removes the folder.\r\n";

// What the console control handler needs to end a run cleanly, changed only under kit_lock.
case_job* running = nullptr;
// Decides whether clean_up removes C:\KVRA.
bool kvra_ours = false;
std::string temp;
CRITICAL_SECTION kit_lock;

BOOL WINAPI on_console_event(DWORD) {
    // This blocks until the kit releases the lock, so the handler cleans up only while the kit
    // waits or sits between cases.
    EnterCriticalSection(&kit_lock);  // never left: the process ends here
    clean_up();
    ExitProcess(1);
}

}  // namespace

void remove_tree(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // DeleteFileA fails on a read-only file, so that attribute is cleared first.
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // "." and ".." are skipped so the recursion neither revisits the folder nor climbs to
            // its parent.
            if (name != "." && name != "..") remove_tree(path + "\\" + name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Nothing of the case runs any more (case_job::end_all), so nothing holds a file here.
    RemoveDirectoryA(path.c_str());
}

bool folder_made_by_kit() {
    std::string text;
    if (!tool_io::read_whole_file(made_by_kit, text)) return false;
    // Only an exact match of the whole text counts; an unreadable file or different text means
    // someone else made the folder.
    return text == made_by_kit_text;
}

bool make_kvra() {
    // This fails when C:\KVRA already exists, so an existing folder is never taken over. kvra_ours
    // is set before the marker is written, so the folder is removed even if that write fails.
    if (!CreateDirectoryA(kvra.c_str(), nullptr)) return false;
    kvra_ours = true;
    return tool_io::write_whole_file(made_by_kit, made_by_kit_text);
}

void remove_kvra() {
    // The folder is marked as the kit's first, so a cleanup running during or after this removal
    // also removes whatever is left.
    kvra_ours = true;
    remove_tree(kvra);
}

void kvra_is_ours(bool ours) { kvra_ours = ours; }

void name_temp_folder() {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(folder) + "setcontrol-accept-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Only folders matching setcontrol-accept-* are removed. The new name ends in this
            // process id, such as setcontrol-accept-4242.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) remove_tree(std::string(folder) + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    temp = std::string(folder) + "setcontrol-accept-" + std::to_string(GetCurrentProcessId());
}

bool make_temp_folder() {
    if (CreateDirectoryA(temp.c_str(), nullptr)) return true;
    // The name is cleared so that clean_up removes no folder the kit did not make.
    temp.clear();
    return false;
}

const std::string& temp_folder() { return temp; }

void clean_up_when_stopped() {
    InitializeCriticalSection(&kit_lock);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void running_case(case_job* job) { running = job; }

void clean_up() {
    // The case's processes are ended first so that no open file blocks the removal.
    if (running) running->end_all();  // nothing of the case may hold a file below
    if (kvra_ours) remove_tree(kvra);
    if (!temp.empty()) remove_tree(temp);
}

void clean_up_at_end() {
    holding_kit_lock lock;
    clean_up();
    // These are reset so that any later clean_up, including the handler's, removes nothing again.
    kvra_ours = false;
    temp.clear();
}

holding_kit_lock::holding_kit_lock() { EnterCriticalSection(&kit_lock); }

holding_kit_lock::~holding_kit_lock() {
    // After release() without take(), the destructor does not leave a lock it no longer holds.
    if (held) LeaveCriticalSection(&kit_lock);
}

void holding_kit_lock::release() {
    LeaveCriticalSection(&kit_lock);
    held = false;
}

void holding_kit_lock::take() {
    EnterCriticalSection(&kit_lock);
    held = true;
}

}  // namespace sc::kit
