// What the stand-in tool chain (kit/stand_ins: nuvor_standin.cpp, ravolinex_standin.cpp,
// record_shell.cpp) reads and writes, as the tests and the acceptance kit expect it: set k's inputs describe a two-point line
// from (0,0) to (k,k), so the stand-in's area is k*k/2. Plain text only: the kit (a Windows
// program) and the native tests both include it.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace sc::testing {

inline std::string fsm(int k) { return "Set " + std::to_string(k) + "\r\n1\r\n"; }
inline std::string disc(int k) { return "0 0\r\n" + std::to_string(k) + " " + std::to_string(k) + "\r\n"; }
inline std::string area(int k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", k * k / 2.0);
    return text;
}
// What the calculation stand-in prints for a run on set k's inputs (the banner without "-s").
inline std::string nuvor_out(int k, bool first) {
    return std::string(first ? "NUVOR calculation stand-in\r\n" : "") + "NUVOR: Set " + std::to_string(k) +
           ": 2 points, area " + area(k) + "\r\n";
}
// What it prints when the fixed-name inputs are not there.
inline const std::string nuvor_no_input = "NUVOR: input missing (c:\\KVRA\\FSM.TXT, c:\\KVRA\\disc-line.dat)\r\n";
// Set k's saved output, DaridOutk.txt.
inline std::string saved(int k) {
    char length[32];
    std::snprintf(length, sizeof length, "%.3f", k * std::sqrt(2.0));
    return "NUVOR result\r\nset: Set " + std::to_string(k) + "\r\npoints: 2\r\nlength: " + length + "\r\narea: " +
           area(k) + "\r\n";
}
// What the recording command interpreter prints at each start, before it carries out the command:
// "SHELL:" and its command line after the program name, so that the controller's records and its
// commands show in one stream, in the order they happened.
inline std::string shell_line(const std::string& arguments) { return "SHELL:" + arguments + "\r\n"; }
inline std::string ravolinex_out(int sets) {
    return "ravolinex: " + std::to_string(sets) + " set outputs summarised in C:\\KVRA\\SUMMARY.TXT\r\n";
}

}  // namespace sc::testing
