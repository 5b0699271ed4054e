#include "report.h"

#include <cstdio>

namespace sc::kit {

namespace {

std::string stamp(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

std::string computer_name() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name, size) : "(unknown)";
}

std::string user_name() {
    char name[257] = {};
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) && size > 0 ? std::string(name, size - 1) : "(unknown)";
}

// An elevated kit may pass where the operator's own account would not: the report says which.
std::string elevation() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "unknown";
    TOKEN_ELEVATION elevated{};
    DWORD size = 0;
    bool known = GetTokenInformation(token, TokenElevation, &elevated, sizeof elevated, &size);
    CloseHandle(token);
    return known ? (elevated.TokenIsElevated ? "yes" : "no") : "unknown";
}

}  // namespace

run_start started_now() {
    run_start start;
    GetSystemTime(&start.utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &start.utc, &start.local);
    start.ticks = GetTickCount64();
    return start;
}

std::string seconds_since(ULONGLONG from) {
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

}  // namespace sc::kit
