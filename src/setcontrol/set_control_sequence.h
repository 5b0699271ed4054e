// The controller's own work: read the control file, walk the sets (stage, calculate, save),
// run the final program, write the marker and stop.
#pragma once

namespace sc::setcontrol {

// Never returns: it ends through the stop, or earlier through a failed record statement.
[[noreturn]] void set_control_sequence();

}  // namespace sc::setcontrol
