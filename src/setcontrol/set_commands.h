// The fixed texts of the set control sequence: paths, program arguments, console messages and
// the staging and saving commands of sets 1 to 10. Case and blanks are part of each text.
#pragma once

#include <cstddef>
#include <string_view>

namespace sc::setcontrol {

inline constexpr std::string_view control_file = "C:\\KVRA\\CONTROL.TXT";
inline constexpr std::string_view marker_file = "C:\\KVRA\\FLAG1.TXT";
inline constexpr std::string_view marker_status = "NEW";
inline constexpr std::string_view marker_text = "OK";
inline constexpr std::string_view calculation_program = "C:\\KVRA\\NUVOR.EXE";
inline constexpr std::string_view final_program = "C:\\KVRA\\ravolinex.exe";
inline constexpr std::string_view later_set_argument = "-s";
// What the calculation program writes; the saving command copies it.
inline constexpr std::string_view calculation_output = "c:\\KVRA\\DaridOut.txt";

inline constexpr std::string_view start_message = "START CALCUALTING SET ";
inline constexpr std::string_view start_trailer = "   ";
inline constexpr std::string_view end_message = "END OF CALCUALTING SET ";
inline constexpr std::string_view end_trailer = "    ";
inline constexpr std::string_view abnormal_message = "ABNORMAL END";
inline constexpr std::string_view run_end_message = "END OF SET CONTROL PROGRAM";

inline constexpr int control_unit = 1;
inline constexpr int marker_unit = 15;
// Only the first ten sets have their own input files and a saved output.
inline constexpr int staged_sets = 10;

// A command of a set, put together in place: the longest is 48 characters.
struct set_command {
    char text[64];
    std::size_t length;
    std::string_view view() const { return {text, length}; }
};

// The commands of set k (1 to 10): stage its two inputs under the fixed names, save the output.
set_command first_staging_command(int k);
set_command second_staging_command(int k);
set_command saving_command(int k);

}  // namespace sc::setcontrol
