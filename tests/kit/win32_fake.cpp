/*
 * Plays the Win32 calls of the kit's job and report code against one in-memory machine: most calls
 * append their name, and any handle's name, to the machine's call list, and the job, process and
 * port calls move the processes' states. CreateProcessA adds the program as process [0]; an
 * unsuspended start or ResumeThread runs it, starting its program_starts in the job only if [0] is
 * already there. Job messages queue on the port unless lost, and each GetQueuedCompletionStatus
 * first takes a turn, letting ended processes count down to gone and post their exits, then hands
 * out the front message. The clock, names and elevation are read straight from the machine's
 * fields.
 */
#include "win32_fake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sc::kit_fake {

namespace {

machine current;

// Distinct fixed values let name_of tell the handles apart in the call list; self has no name
// there and shows as "unknown".
HANDLE const job = reinterpret_cast<HANDLE>(0x10), port = reinterpret_cast<HANDLE>(0x20),
             program = reinterpret_cast<HANDLE>(0x30), thread = reinterpret_cast<HANDLE>(0x40),
             token = reinterpret_cast<HANDLE>(0x50), self = reinterpret_cast<HANDLE>(0x60);

std::string name_of(HANDLE h) {
    if (h == job) return "job";
    if (h == port) return "port";
    if (h == program) return "process";
    if (h == thread) return "thread";
    if (h == token) return "token";
    return "unknown";
}

void call(const std::string& what) { current.calls.push_back(what); }

void post(DWORD message) {
    if (!current.messages_lost) current.port.push_back(message);
}

// A process starts (a child of the program, or a late one): in the job when its parent is, or
// when it joins it.
void add_process(const std::string& name, bool in_job) {
    // Name, in the job or not, running, not ended, not gone, and one turn to go: once ended, such
    // a process is gone at the next turn.
    current.processes.push_back({name, in_job, true, false, false, 1});
    if (in_job) {
        ++current.total_in_job;
        post(JOB_OBJECT_MSG_NEW_PROCESS);
    } else {
        current.escaped.push_back(name);
    }
}

// The program runs: everything it starts at once starts now, in the job only if it is there.
void program_runs() {
    // Expects CreateProcessA to have pushed the program as processes[0].
    process& p = current.processes[0];
    p.running = true;
    if (!p.in_job) current.escaped.push_back(p.name);
    std::vector<std::string> starts = current.program_starts;
    // Read once before the loop, since add_process grows processes while the children start.
    bool in_job = current.processes[0].in_job;
    for (const std::string& child : starts) add_process(child, in_job);
}

// A turn of the kit's waiting: each ended process comes a turn closer to having gone.
void turn() {
    for (process& p : current.processes) {
        if (!p.in_job || !p.ended || p.gone) continue;
        // With turns_to_go at 1, the first turn after the end makes the process gone.
        if (--p.turns_to_go > 0) continue;
        p.gone = true;
        post(JOB_OBJECT_MSG_EXIT_PROCESS);
        // Posted after that process's exit message, so the queue ends exit, then zero.
        if (active_in_job() == 0) post(JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO);
    }
}

}  // namespace

machine& the_machine() { return current; }

void reset_machine() { current = machine{}; }

DWORD active_in_job() {
    DWORD active = 0;
    for (const process& p : current.processes) active += p.in_job && !p.gone;
    return active;
}

}  // namespace sc::kit_fake

using namespace sc::kit_fake;

DWORD GetLastError() { return current.last_error; }
void SetLastError(DWORD error) { current.last_error = error; }

BOOL CloseHandle(HANDLE object) {
    call("CloseHandle " + name_of(object));
    return TRUE;
}

// Every wait ends at once as if the object were signalled; the timeout is ignored.
DWORD WaitForSingleObject(HANDLE object, DWORD) {
    call("WaitForSingleObject " + name_of(object));
    return WAIT_OBJECT_0;
}

HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES, LPCSTR) {
    call("CreateJobObjectA");
    return job;
}

HANDLE CreateIoCompletionPort(HANDLE, HANDLE, ULONG_PTR, DWORD) {
    call("CreateIoCompletionPort");
    return port;
}

BOOL SetInformationJobObject(HANDLE, JOBOBJECTINFOCLASS what, LPVOID information, DWORD) {
    if (what == JobObjectExtendedLimitInformation) {
        auto* limits = static_cast<JOBOBJECT_EXTENDED_LIMIT_INFORMATION*>(information);
        call("SetInformationJobObject limits " + std::to_string(limits->BasicLimitInformation.LimitFlags));
    } else if (what == JobObjectAssociateCompletionPortInformation) {
        auto* association = static_cast<JOBOBJECT_ASSOCIATE_COMPLETION_PORT*>(information);
        call("SetInformationJobObject port " + name_of(association->CompletionPort));
    }
    return TRUE;
}

BOOL QueryInformationJobObject(HANDLE, JOBOBJECTINFOCLASS what, LPVOID information, DWORD length, LPDWORD) {
    // Any other query, or a buffer of another size, fails without setting the last error.
    if (what != JobObjectBasicAccountingInformation || length != sizeof(JOBOBJECT_BASIC_ACCOUNTING_INFORMATION))
        return FALSE;
    auto* accounting = static_cast<JOBOBJECT_BASIC_ACCOUNTING_INFORMATION*>(information);
    accounting->TotalProcesses = static_cast<DWORD>(current.total_in_job);
    accounting->ActiveProcesses = active_in_job();
    return TRUE;
}

BOOL AssignProcessToJobObject(HANDLE, HANDLE process) {
    call("AssignProcessToJobObject " + name_of(process));
    if (current.assign_error) {
        current.last_error = current.assign_error;
        return FALSE;
    }
    // Always the program, processes[0]; CreateProcessA must have run first.
    current.processes[0].in_job = true;
    ++current.total_in_job;
    post(JOB_OBJECT_MSG_NEW_PROCESS);
    return TRUE;
}

BOOL TerminateJobObject(HANDLE, unsigned) {
    call("TerminateJobObject");
    for (process& p : current.processes)
        if (p.in_job && !p.gone) p.ended = true;
    // Happens at most once per machine; the joined process is running and not ended, so only a
    // later TerminateJobObject ends it.
    if (current.joins_after_end && !current.joined) {
        current.joined = true;
        add_process("a child started while the job was ended", true);
    }
    return TRUE;
}

BOOL GetQueuedCompletionStatus(HANDLE, LPDWORD bytes, PULONG_PTR, LPOVERLAPPED* overlapped, DWORD milliseconds) {
    call("GetQueuedCompletionStatus");
    // The turn comes before the queue is read, so an exit posted in this turn is delivered by this
    // same call.
    turn();
    *overlapped = nullptr;
    if (!current.port.empty()) {
        *bytes = current.port.front();
        current.port.pop_front();
        return TRUE;
    }
    if (milliseconds == INFINITE) {
        // Nothing is queued and nothing more will be: a real wait would never end.
        current.waited_for_ever = true;
        current.last_error = 6;  // returns, so that the test can say so
        return FALSE;
    }
    // A timed wait takes no time: with nothing queued it fails at once with WAIT_TIMEOUT.
    current.last_error = WAIT_TIMEOUT;
    return FALSE;
}

BOOL CreateProcessA(LPCSTR application, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD flags,
                    LPVOID, LPCSTR, LPSTARTUPINFOA, LPPROCESS_INFORMATION information) {
    bool suspended = (flags & CREATE_SUSPENDED) != 0;
    call(std::string("CreateProcessA ") + application + (suspended ? " suspended" : " running"));
    // The program starts outside the job and not running, until program_runs.
    current.processes.push_back({application, false, false, false, false, 1});
    information->hProcess = program;
    information->hThread = thread;
    if (!suspended) program_runs();
    return TRUE;
}

DWORD ResumeThread(HANDLE thread_handle) {
    call("ResumeThread " + name_of(thread_handle));
    if (current.resume_error) {
        current.last_error = current.resume_error;
        return static_cast<DWORD>(-1);
    }
    // A second resume starts nothing more and still reports success.
    if (!current.processes[0].running) program_runs();
    return 1;
}

BOOL TerminateProcess(HANDLE process, unsigned) {
    call("TerminateProcess " + name_of(process));
    // Only the program ends, at once and gone; its children stay and no job message is posted.
    current.processes[0].ended = true;
    current.processes[0].gone = true;
    // A call that succeeds may set the last error too (Windows promises nothing of it then): the
    // caller that needs an earlier error must keep it itself.
    current.last_error = 0;
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE, LPDWORD status) {
    *status = 0;
    return TRUE;
}

HANDLE GetCurrentProcess() { return self; }

void GetSystemTime(SYSTEMTIME* time) { *time = current.utc; }

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local) {
    EXPECT_EQ(zone, nullptr) << "the machine's own zone";
    // Minutes since the day's start, moved by the zone; a day more or less moves the date (the
    // tests' instants stay inside their month).
    int minutes = utc->wHour * 60 + utc->wMinute + current.zone_minutes;
    // Example: 23:45 at +330 gives 1755 minutes, past 1440, so the day moves on and 315 minutes
    // remain: 05:15. 02:05 at -300 gives -175, so the day moves back and 1265 remain: 21:05.
    // Seconds and milliseconds stay as in UTC.
    int day_shift = minutes < 0 ? -1 : minutes >= 24 * 60 ? 1 : 0;
    minutes -= day_shift * 24 * 60;
    *local = *utc;
    // The month is never changed, so a date moved past its month's end is not carried over.
    local->wDay = static_cast<WORD>(utc->wDay + day_shift);
    local->wHour = static_cast<WORD>(minutes / 60);
    local->wMinute = static_cast<WORD>(minutes % 60);
    return TRUE;
}

// Local time is the machine's UTC through the same shift, so both lines of the report name one
// instant.
void GetLocalTime(SYSTEMTIME* time) { SystemTimeToTzSpecificLocalTime(nullptr, &current.utc, time); }

// The tick count moves only when a test sets it.
ULONGLONG GetTickCount64() { return current.ticks; }

BOOL GetComputerNameA(LPSTR name, LPDWORD size) {
    // The buffer must hold the name and its terminator; when it cannot, the size is left
    // unchanged. On success the size excludes the terminator, as GetComputerNameA reports it.
    if (current.computer.size() + 1 > *size) return FALSE;
    std::memcpy(name, current.computer.c_str(), current.computer.size() + 1);
    *size = static_cast<DWORD>(current.computer.size());
    return TRUE;
}

BOOL GetUserNameA(LPSTR name, LPDWORD size) {
    if (current.user.size() + 1 > *size) return FALSE;
    std::memcpy(name, current.user.c_str(), current.user.size() + 1);
    *size = static_cast<DWORD>(current.user.size() + 1);
    return TRUE;
}

BOOL OpenProcessToken(HANDLE, DWORD, HANDLE* token_handle) {
    *token_handle = token;
    return TRUE;
}

BOOL GetTokenInformation(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID information, DWORD, LPDWORD) {
    // The information class and buffer length are not checked; elevated is copied as set.
    static_cast<TOKEN_ELEVATION*>(information)->TokenIsElevated = current.elevated;
    return TRUE;
}
