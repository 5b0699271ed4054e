#include "runners/child_job.h"

#include "platform/jobs.h"
#include "platform/this_process.h"
#include "runtime/exit_statuses.h"

namespace sc::runners {
namespace {

// A terminated process leaves the job once Windows has torn it down: polled every 10 ms, for
// at most 30 s.
constexpr std::uint32_t drain_poll_ms = 10;
constexpr int drain_polls = 3000;

}  // namespace

bool join_and_resume(const platform::process_handles& child, start_record& record) {
    const platform::handle job = runtime::limits().job;
    if (!platform::assign_to_job(job, child.process)) {
        record.failure = runtime::error::from_os(platform::last_error());
        record.kept_out_of_job = true;
        platform::terminate_process(child.process, runtime::limit_stop_status);
        return false;
    }
    if (!platform::resume_thread(child.thread)) {
        // It joined, so ending the job ends it: it never ran.
        record.failure = runtime::error::from_os(platform::last_error());
        platform::terminate_process(child.process, runtime::limit_stop_status);
        return false;
    }
    return true;
}

std::uint32_t end_owned_processes() {
    const platform::handle job = runtime::limits().job;
    if (!platform::terminate_job(job, runtime::limit_stop_status)) return platform::last_error();
    for (int poll = 0; poll < drain_polls; ++poll) {
        std::uint32_t count = 0;
        if (!platform::count_job_processes(job, count)) return platform::last_error();
        if (count == 0) return 0;
        platform::sleep_ms(drain_poll_ms);
    }
    return runtime::os_error_number::wait_timeout;  // some did not go in that time
}

}  // namespace sc::runners
