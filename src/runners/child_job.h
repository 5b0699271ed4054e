// A limited run's children in the controller's job: each starts suspended, joins the job, and
// only then runs, so that nothing it starts can escape the job; a limit stop ends the whole job.
#pragma once

#include <cstdint>

#include "platform/processes.h"
#include "runners/start_record.h"

namespace sc::runners {

// Puts a child created suspended into the run's job and lets it run. A child that cannot join
// is ended before it ran; the record then says so, with the Windows error.
bool join_and_resume(const platform::process_handles& child, start_record& record);

// Ends every process in the run's job and waits until they have gone. The Windows error of a
// failure, 258 (WAIT_TIMEOUT) when some were still there after 30 s, or 0.
std::uint32_t end_owned_processes();

}  // namespace sc::runners
