// The fake OS's side of injected failures: each operation that can fail asks here, once per call,
// whether this call fails.
#pragma once

#include <optional>
#include <string>

#include "fake/fake_platform.h"

namespace sc::fake {

// The failure of this call of `op` (on handle `h`, with a name or bytes `text`), if one is due.
std::optional<fault> take_fault(const std::string& op, platform::handle h = platform::no_handle, const std::string& text = {});

}  // namespace sc::fake
