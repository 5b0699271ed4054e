// The process entry: start-up in its fixed order, then the set control sequence, which ends
// the process itself. Command-line arguments are not used.
#include "main/start_up.h"
#include "runtime/exit.h"
#include "runtime/version_code_page.h"
#include "setcontrol/set_control_sequence.h"

namespace {

// Never returns: the sequence ends the process through the stop or a fatal report. The int
// result only gives it the shape the exception handler runs.
[[noreturn]] int start_and_run() {
    sc::main::start_up();
    sc::setcontrol::set_control_sequence();
}

}  // namespace

int main() {
    sc::runtime::init_version_record();
    // From here on an exception that nothing handles ends the process with its code.
    int status = sc::runtime::run_under_exception_handler(start_and_run);
    // Not reached; should the sequence ever return, the run still ends in order.
    sc::runtime::end_process(static_cast<std::uint32_t>(status));
}
