/*
 * Only the exact value "1" sets the flag; "01", "true" or no variable leave it off.
 */
#include "runtime/strict_mode.h"

#include "runtime/environment.h"

namespace sc::runtime {

void init_strict_mode() {
    std::optional<std::string_view> value = find_environment_value("SETCONTROL_STRICT");
    strict_flag() = value && *value == "1";
}

bool strict_mode() { return strict_flag(); }

}  // namespace sc::runtime
