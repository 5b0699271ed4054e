// Writing bytes straight to a handle where a failure has nowhere to go: the reports on standard
// error and the pause's and stop's own texts.
#pragma once

#include <string_view>

#include "platform/handle.h"

namespace sc::runtime {

// One write of `bytes` to `h`, as they are. Nothing happens for no handle or no bytes, and a
// failed write changes nothing.
void write_or_drop(platform::handle h, std::string_view bytes);

}  // namespace sc::runtime
