// What the platform is: its version record and the process code page, each taken once at start-up.
#pragma once

namespace sc::runtime {

// Takes the platform version record (GetVersion).
void init_version_record();
// Takes the ANSI code page as the process code page, and whether it is a double-byte one.
void init_code_page();

}  // namespace sc::runtime
