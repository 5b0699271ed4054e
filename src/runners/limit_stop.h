// The end of a run that passed a time limit, or whose child could not join the run's job: the
// run's processes are ended first, then one line on standard error says where and why.
#pragma once

#include "runners/step_record.h"

namespace sc::runners {

// When a limit ended the step's child: ends everything the run started, waits until it has
// gone, writes `limit stop in ...` and ends the run with limit_stop_status (no later step, no
// pause, no marker). When the child could not join the job: writes `refused in ...` and ends
// with refused_status. Otherwise it does nothing.
void stop_if_limited(const step_record& step);

// The same for a run limit that passes while the run waits at a pause; called by the pause's
// watch, on its own thread, while the run's own thread waits for a reply.
[[noreturn]] void stop_at_run_limit_in_pause();
// Ends the run with refused_status when a pause cannot be bounded by the run limit.
[[noreturn]] void refuse_unbounded_pause(std::uint32_t os_error);

}  // namespace sc::runners
