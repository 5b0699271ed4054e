// The fake OS's side of the pre-flight check's calls (platform/check_calls.h): the state only the
// check's calls read, which tests of the check set up. reset() returns it to its start too.
#pragma once

#include <string>
#include <vector>

#include "platform/check_calls.h"

namespace sc::fake {

// The image names the fake's process list shows, in order ("setcontrol.exe", ...); emptied by
// reset().
std::vector<std::string>& running_processes();
// The width of the fake's Windows (native_system_width): 8 until a test says otherwise; reset()
// makes it 8 again.
int& system_width();

}  // namespace sc::fake
