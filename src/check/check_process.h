// The whole process of setcontrol-check.exe: the controller's own start-up, then the folder check
// or the journal reading the command line asks for.
#pragma once

namespace sc::check {

// The check as the request on the command line says, after start-up; its exit status.
int run_check();

// The process from its entry on: main::start_process with run_check. Never returns.
[[noreturn]] void run_check_process();

}  // namespace sc::check
