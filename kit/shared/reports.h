// The run-time error reports as the tests expect them, and the OS-error table they follow from.
// Both are written out in reports.cpp, not taken from the code under test, so a changed message,
// a number or an OS error's row added to the program alone shows as a failure; keeping them in a
// source file of their own means a new row rebuilds that file alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace sc::testing {

// Every run-time error number the program can report, with its message.
extern const std::map<int, std::string> expected_messages;

// The error code (a C errno value) the program must give OS error `os_error`.
int expected_error_code(std::uint32_t os_error);

// The run-time error number a statement gives a failed OS call with `os_error`: the statement is
// named by its report text (": OPEN(", ": READ(", ": WRITE(", ": CLOSE("), or "" for none.
int expected_number(const std::string& statement, std::uint32_t os_error);

// Whether a console write failing with `os_error` is reported.
bool expected_counts_on_console(std::uint32_t os_error);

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
