// The machine the fake Win32 calls (fake_win32/windows.h) play for the kit's job and report code:
// one job with its completion port, the program a case starts and what it starts, the clock, and
// the names of the computer and its user. Every call is recorded, in order.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <windows.h>

namespace sc::kit_fake {

// A process of the case: whether it is in the job, runs, has been ended, and how many turns of
// the kit's waiting it still takes to go once ended (a process slow to end).
struct process {
    std::string name;
    bool in_job = false, running = false, ended = false, gone = false;
    int turns_to_go = 0;
};

struct machine {
    std::vector<std::string> calls;
    // The program: what it starts the moment it runs (a child at once), with or without the kit.
    std::vector<std::string> program_starts;
    std::vector<process> processes;   // [0] is the program once started
    std::vector<std::string> escaped;  // processes that ran outside the job
    unsigned long total_in_job = 0;
    std::deque<DWORD> port;  // the job's messages, queued
    bool messages_lost = false;  // Windows does not promise to deliver them
    // A process its parent was starting while the job was ended: it joins after the first
    // TerminateJobObject, running.
    bool joins_after_end = false;
    bool joined = false;
    DWORD assign_error = 0, resume_error = 0;  // a step that fails, with this error
    DWORD last_error = 0;
    bool waited_for_ever = false;  // a wait with nothing that could ever end it
    // The clock: the instant in UTC and the zone's offset east of UTC, in minutes.
    SYSTEMTIME utc{};
    int zone_minutes = 0;
    ULONGLONG ticks = 0;  // GetTickCount64: milliseconds since the machine started
    std::string computer = "KITHOST", user = "operator";
    DWORD elevated = 0;
};

// The one machine, fresh for each test.
machine& the_machine();
void reset_machine();

// Processes of the job still counted (ended ones count until they have gone).
DWORD active_in_job();

}  // namespace sc::kit_fake
