// The controller's console texts as a test expects to see them: the pause and stop lines, and
// the progress records as they reach the console (their first character, a blank, is carriage
// control and not shown).
#pragma once

#include <string>

namespace sc::testing {

inline const std::string prompt = "Pause - Please enter a blank line (to continue) or a DOS command.\r\n";
inline const std::string reply_too_long = "Pause - Reply too long, not run.\r\n";
inline const std::string stop_line = "Stop - Program terminated.\r\n";
inline const std::string crlf = "\r\n";
inline const std::string abnormal = "ABNORMAL END";
inline const std::string run_end = "END OF SET CONTROL PROGRAM";

// An integer item: right-justified in 11 columns.
inline std::string field11(int n) {
    std::string digits = std::to_string(n);
    return std::string(11 - digits.size(), ' ') + digits;
}
inline std::string start_record(int k) { return "START CALCUALTING SET " + field11(k) + "   "; }
inline std::string end_record(int k) { return "END OF CALCUALTING SET " + field11(k) + "    "; }

}  // namespace sc::testing
