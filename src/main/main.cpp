// The process entry: start-up in its fixed order, then the set control sequence, which ends
// the process itself. Command-line arguments are not used.
#include "main/start_up.h"
#include "process/runtime/exit.h"
#include "process/runtime/process_state.h"
#include "setcontrol/set_control_sequence.h"

namespace {

int run() {
    sc::entry::start_up();
    sc::setcontrol::set_control_sequence();
}

}  // namespace

int main() {
    sc::process::init_version_record();
    // From here on an exception that nothing handles ends the process with its code.
    int status = sc::process::run_under_exception_handler(run);
    sc::process::end_process(static_cast<std::uint32_t>(status));
}
