// --write-sandbox-config: the Windows Sandbox configuration for the whole release folder, which
// runs the kit at logon and keeps its report in a results folder beside the configuration.
#pragma once

#include "kit_files.h"

namespace sc::kit {

// Writes setcontrol-accept.wsb and makes the results folder, both in the current folder; the
// exit status (2 when the kit is not in a whole release folder or cannot write).
int write_sandbox_config(const kit_files& kit);

}  // namespace sc::kit
