// journal_child.exe: a controller in setcontrol.exe's place that writes a journal of a run it never
// made, for the wrapper's tests of endings the stand-in chain cannot bring about (a limit stop, a
// refusal) and of a journal left by an older run.
//
// It writes the bytes of C:\TOOLS\JOURNAL.JSONL to the file SETCONTROL_JOURNAL names (created
// new, or replaced), each "NOW" in them replaced by the current UTC time as the journal writes
// it ("2026-12-14T01:00:02.250Z") and each "PID" by its own process id, so that the journal names
// this very run (nothing, not even an empty file, when JOURNAL.JSONL is empty); then the bytes of C:\TOOLS\JOURNAL.ERR, if there, to standard error, and it exits
// with the number in C:\TOOLS\JOURNAL.EXIT (0 without that file). Exit status 250 when it could
// not write the journal.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/tool_io.h"

namespace {

std::string now_text() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

void replace_all(std::string& text, const std::string& word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

}  // namespace

int main() {
    std::string journal_name, journal;
    if (!tool_io::get_env("SETCONTROL_JOURNAL", journal_name) ||
        !tool_io::read_whole_file("C:\\TOOLS\\JOURNAL.JSONL", journal))
        return 250;
    replace_all(journal, "NOW", now_text());
    replace_all(journal, "PID", std::to_string(GetCurrentProcessId()));
    if (!journal.empty() && !tool_io::write_whole_file(journal_name, journal)) return 250;
    std::string err, exit_text;
    if (tool_io::read_whole_file("C:\\TOOLS\\JOURNAL.ERR", err)) tool_io::write_all(GetStdHandle(STD_ERROR_HANDLE), err);
    if (!tool_io::read_whole_file("C:\\TOOLS\\JOURNAL.EXIT", exit_text)) return 0;
    return static_cast<int>(std::strtoul(exit_text.c_str(), nullptr, 10));
}
