// The saved outputs a run copies each set's calculation output onto (DaridOut1.txt ...): one that
// is there already must take the copy, or the set's save fails and its file keeps an older result.
#pragma once

#include <cstdint>
#include <string_view>

#include "check/findings.h"

namespace sc::check {

// DaridOutk.txt of each saved set (k = 1 to the set count, at most 10) in `folder`: missing is
// fine, as the copy makes it; a folder, a name that cannot be looked at, or a file that cannot be
// opened for writing (write-protected, or held by a program that shares no writing) is a problem.
void check_saved_outputs(findings& report, std::string_view folder, std::int32_t set_count);

}  // namespace sc::check
