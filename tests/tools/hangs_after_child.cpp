// hangs_after_child.exe: a program of the tool chain that never ends and has started a child of
// its own (shared/late_child.h), for the tests of the time limits. It stands in for the
// calculation (NUVOR.EXE), the final program (ravolinex.exe) or the command interpreter
// (COMSPEC) of a step that a limit, or the end of the controller, must end with all it started.
//
// Each start appends "started <its command line>" and CR LF to C:\KVRA\LATE.LOG, starts its late
// child and waits for ever. The child appends "late child running" and CR LF to the same log,
// and after SC_LATE_SECONDS seconds (6 when unset) writes C:\KVRA\LATE.TXT ("late", CR LF).
#include <string>

#include "shared/late_child.h"
#include "shared/tool_io.h"

int main(int argc, char** argv) {
    if (late_child::is_late_child(argc, argv)) return late_child::run();
    tool_io::append_file(late_child::log_name, std::string("started ") + GetCommandLineA() + "\r\n");
    return late_child::start_and_hang();
}
