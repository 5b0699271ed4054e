// Placeholder entry until start-up is built: proves the cross-build and the Wine harness.
#include "platform/platform.h"

int main() {
    static const char line[] = "setcontrol\r\n";
    std::uint32_t done = 0;
    sc::os::write_file(sc::os::get_std_handle(sc::os::std_stream::output), line, sizeof line - 1, done);
    sc::os::exit_process(0);
}
