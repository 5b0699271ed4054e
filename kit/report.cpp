/*
 * Builds the text pieces of the kit's report: the lines naming the run, the cases line, the run
 * time and a failed case's details. started_now captures the start once; run_lines stamps it and
 * seconds_since measures from its ticks. failure_details escapes byte strings so that control and
 * non-ASCII bytes stay visible, and it gives the first offset where expected and actual part.
 */
#include "report.h"

#include <cstdio>

namespace sc::kit {

const char* const report_name = "setcontrol-accept-report.txt";

namespace {

std::string stamp(const SYSTEMTIME& t) {
    char text[40];  // room for six fields of five digits each
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

std::string computer_name() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    // On success, size holds the name's length without the terminating null, so it is used as is.
    return GetComputerNameA(name, &size) ? std::string(name, size) : "(unknown)";
}

std::string user_name() {
    char name[257] = {};
    DWORD size = sizeof name;
    // Here size counts the terminating null, hence size - 1; the size > 0 test keeps that from
    // wrapping.
    return GetUserNameA(name, &size) && size > 0 ? std::string(name, size - 1) : "(unknown)";
}

// An elevated kit may pass where the operator's own account would not: the report says which.
std::string elevation() {
    HANDLE token = nullptr;
    // A token that cannot be opened reads as "unknown" rather than "no".
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "unknown";
    TOKEN_ELEVATION elevated{};
    DWORD size = 0;
    bool known = GetTokenInformation(token, TokenElevation, &elevated, sizeof elevated, &size);
    CloseHandle(token);
    return known ? (elevated.TokenIsElevated ? "yes" : "no") : "unknown";
}

std::string escaped(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        // The backslash is doubled so that data containing "\x41" cannot be mistaken for an
        // escape: bytes 'a', 0x07, '\\' become a\x07\\.
        if (c == '\\') text += "\\\\";
        else if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (c == '\t') text += "\\t";
        else if (c >= 32 && c < 127) text.push_back(static_cast<char>(c));
        else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        }
    }
    return text;
}

// Gives the first differing offset, or the shorter length when one string is a prefix of the
// other: "abc" against "abd" gives 2, "ab" against "abc" also 2.
std::string first_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return std::to_string(i);
}

}  // namespace

run_start started_now() {
    run_start start;
    GetSystemTime(&start.utc);
    // Local time is converted from the same UTC instant in the current time zone, so both stamps
    // name one moment.
    SystemTimeToTzSpecificLocalTime(nullptr, &start.utc, &start.local);
    start.ticks = GetTickCount64();
    return start;
}

std::string seconds_since(ULONGLONG from) {
    // Milliseconds are rounded to tenths: 12349 ms gives (12349 + 50) / 100 = 123, "12.3 s"; 12350
    // gives 124, "12.4 s".
    ULONGLONG tenths = (GetTickCount64() - from + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string run_lines(const run_start& start, const std::string& options) {
    return "Started (UTC): " + stamp(start.utc) + "\r\n" + "Started (local time): " + stamp(start.local) + "\r\n" +
           "Computer: " + computer_name() + "\r\n" + "User: " + user_name() + "\r\n" + "Elevated: " + elevation() +
           "\r\n" + "Options: " + (options.empty() ? "(none)" : options) + "\r\n";
}

std::string cases_line(std::size_t run, std::size_t known, bool partial) {
    return "Cases run: " + std::to_string(run) + " of " + std::to_string(known) +
           (partial ? " (a partial run: --only; not an acceptance of the machine)" : "") + "\r\n";
}

std::string failure_details(const case_outcome& result) {
    std::string text;
    // A trouble text means the case never ran, so the process counts are left out; differences and
    // the journal still follow.
    if (!result.trouble.empty()) text += "  not run: " + result.trouble + "\r\n";
    else
        text += "  processes in the case's job: " + std::to_string(result.processes) +
                " (the controller and the programs it started); starts the stand-ins logged: " +
                std::to_string(result.starts_logged) + "\r\n";
    for (const comparison& d : result.differences)
        text += "  " + d.what + ": first difference at offset " + first_difference(d.expected, d.actual) +
                "\r\n    expected: " + escaped(d.expected) + "\r\n    actual:   " + escaped(d.actual) + "\r\n";
    if (!result.journal.empty()) {
        text += "  the controller's journal of this run:\r\n";
        // The journal is split at each LF, and a last line without one is kept. Trailing CR and LF
        // are stripped so each line is re-ended with CRLF and indented: "a\r\nb" becomes "
        // a\r\n    b\r\n".
        for (std::size_t at = 0; at < result.journal.size();) {
            std::size_t end = result.journal.find('\n', at);
            end = end == std::string::npos ? result.journal.size() : end + 1;
            std::string line = result.journal.substr(at, end - at);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            text += "    " + line + "\r\n";
            at = end;
        }
    }
    return text;
}

}  // namespace sc::kit
