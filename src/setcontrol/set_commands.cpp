#include "setcontrol/set_commands.h"

namespace sc::setcontrol {

// Two blanks between the paths of a staging command, one in the saving command: the tool
// chain's own batch files were written that way and the commands are kept as they were.
std::string first_staging_command(int k) {
    return "copy c:\\KVRA\\FSM" + std::to_string(k) + ".TXT  c:\\KVRA\\FSM.TXT";
}

std::string second_staging_command(int k) {
    return "copy c:\\KVRA\\D" + std::to_string(k) + ".TXT  c:\\KVRA\\disc-line.dat";
}

std::string saving_command(int k) {
    return "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt";
}

}  // namespace sc::setcontrol
