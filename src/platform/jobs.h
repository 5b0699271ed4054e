// The calls a run with a time limit makes, and only such a run: the job that owns every child
// (so that ending the job, or the controller, ends the child's whole tree), and the watch that
// ends a run whose limit passes while it waits at a pause.
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::platform {

// CreateJobObjectA, then SetInformationJobObject with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE: when the
// last handle closes, however this process ends, every process in it ends too. The handle is not
// inheritable, so no child can keep the job alive.
handle create_owning_job();
bool assign_to_job(handle job, handle process);         // AssignProcessToJobObject
bool resume_thread(handle thread);                      // ResumeThread of a suspended child
bool terminate_process(handle process, std::uint32_t code);  // TerminateProcess
bool terminate_job(handle job, std::uint32_t code);     // TerminateJobObject
// The processes still in the job (JobObjectBasicAccountingInformation's ActiveProcesses).
bool count_job_processes(handle job, std::uint32_t& count);
void sleep_ms(std::uint32_t ms);                        // Sleep

// A thread that calls `on_time` after `ms` milliseconds unless stop_watch comes first. stop_watch
// waits for the thread: should `on_time` be running, it ends the process, and stop_watch never
// returns. No_handle when the thread cannot be started.
using watch_expired = void (*)();
handle start_watch(std::uint32_t ms, watch_expired on_time);
void stop_watch(handle watch);

}  // namespace sc::platform
