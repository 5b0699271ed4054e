// The job that owns a limited run's children, and the pause's watch, over the Win32 API. Each
// function is the Win32 call its name says; the watch is one thread waiting on one event.
#include <windows.h>

#include "platform/jobs.h"

namespace sc::platform {
namespace {

HANDLE to_win(handle h) { return reinterpret_cast<HANDLE>(h); }

struct watch_thread {
    HANDLE thread = nullptr;
    HANDLE stop = nullptr;   // set by stop_watch
    DWORD ms = 0;
    watch_expired on_time = nullptr;
};
// One pause waits at a time, so one watch is enough and needs no memory of its own.
watch_thread the_watch;

DWORD WINAPI watch_main(LPVOID) {
    if (WaitForSingleObject(the_watch.stop, the_watch.ms) == WAIT_TIMEOUT) the_watch.on_time();
    return 0;
}

}  // namespace

handle create_owning_job() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job) return no_handle;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        const DWORD error = GetLastError();
        CloseHandle(job);
        SetLastError(error);
        return no_handle;
    }
    return reinterpret_cast<handle>(job);
}

bool assign_to_job(handle job, handle process) { return AssignProcessToJobObject(to_win(job), to_win(process)) != 0; }

bool resume_thread(handle thread) { return ResumeThread(to_win(thread)) != static_cast<DWORD>(-1); }

bool terminate_process(handle process, std::uint32_t code) { return TerminateProcess(to_win(process), code) != 0; }

bool terminate_job(handle job, std::uint32_t code) { return TerminateJobObject(to_win(job), code) != 0; }

bool count_job_processes(handle job, std::uint32_t& count) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(to_win(job), JobObjectBasicAccountingInformation, &info, sizeof info, nullptr))
        return false;
    count = info.ActiveProcesses;
    return true;
}

void sleep_ms(std::uint32_t ms) { Sleep(ms); }

handle start_watch(std::uint32_t ms, watch_expired on_time) {
    the_watch.stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!the_watch.stop) return no_handle;
    the_watch.ms = ms;
    the_watch.on_time = on_time;
    the_watch.thread = CreateThread(nullptr, 0, watch_main, nullptr, 0, nullptr);
    if (!the_watch.thread) {
        const DWORD error = GetLastError();
        CloseHandle(the_watch.stop);
        SetLastError(error);
        return no_handle;
    }
    return reinterpret_cast<handle>(the_watch.thread);
}

void stop_watch(handle watch) {
    if (watch == no_handle) return;
    SetEvent(the_watch.stop);
    WaitForSingleObject(to_win(watch), INFINITE);
    CloseHandle(the_watch.thread);
    CloseHandle(the_watch.stop);
    the_watch = watch_thread{};
}

}  // namespace sc::platform
