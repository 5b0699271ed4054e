#include "setcontrol/set_commands.h"

#include <charconv>
#include <cstring>

namespace sc::setcontrol {
namespace {

// `before`, the set number in decimal, then `after`.
set_command around_set_number(std::string_view before, int k, std::string_view after) {
    set_command c{};
    std::memcpy(c.text, before.data(), before.size());
    char* end = std::to_chars(c.text + before.size(), c.text + sizeof c.text, k).ptr;
    std::memcpy(end, after.data(), after.size());
    c.length = static_cast<std::size_t>(end - c.text) + after.size();
    return c;
}

}  // namespace

// Two blanks between the paths of a staging command, one in the saving command: the tool
// chain's own batch files were written that way and the commands are kept as they were.
set_command first_staging_command(int k) { return around_set_number("copy c:\\KVRA\\FSM", k, ".TXT  c:\\KVRA\\FSM.TXT"); }

set_command second_staging_command(int k) {
    return around_set_number("copy c:\\KVRA\\D", k, ".TXT  c:\\KVRA\\disc-line.dat");
}

set_command saving_command(int k) {
    return around_set_number("copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut", k, ".txt");
}

}  // namespace sc::setcontrol
