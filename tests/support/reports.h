// The run-time error reports as the tests expect them. The messages are written out here, not
// taken from the code under test, so a changed message text shows as a failure.
#pragma once

#include <map>
#include <string>

namespace sc::testing {

inline const std::map<int, std::string> expected_messages = {
    {6100, "number too large for an integer"},
    {6101, "invalid character in a number"},
    {6302, "second radix mark '#' in a number"},
    {6303, "radix outside 2 to 36"},
    {6304, "unknown file status"},
    {6314, "unit number outside -32767 to 32767"},
    {6412, "invalid file name or request"},
    {6413, "file already connected to another unit"},
    {6414, "access denied or file in use"},
    {6415, "file already exists"},
    {6416, "file or folder not found"},
    {6417, "too many open files"},
    {6418, "too many units connected"},
    {6421, "write refused: access denied or file locked"},
    {6422, "disk full"},
    {6500, "read failed"},
    {6501, "end of file"},
    {6502, "repeat count of zero"},
    {6503, "repeat count inside a repeat"},
    {6504, "text or parenthesised value where an integer is expected"},
    {6505, "value longer than 259 characters"},
    {6506, "unit not connected: open it first"},
    {6700, "not enough memory"},
};

// The whole report of run-time error `number` under a statement text such as ": READ(", naming
// `unit_text`.
inline std::string statement_report(int number, const std::string& statement, const std::string& unit_text) {
    return "\r\nrun-time error F" + std::to_string(number) + statement + unit_text + ")\r\n- " +
           expected_messages.at(number) + "\r\n";
}

// The whole report of a run-time error with no statement kind.
inline std::string plain_report(int number) {
    return "\r\nrun-time error F" + std::to_string(number) + "\r\n- " + expected_messages.at(number) + "\r\n";
}

}  // namespace sc::testing
