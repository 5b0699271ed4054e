// report_child.exe: a child program that reports what it inherited, for the end-to-end tests.
//
// At each start it appends one record to its log, C:\TOOLS\REPORT.LOG, or the file named by the
// variable SC_REPORT_LOG. A record is lines ended by CR LF (byte strings in hexadecimal, so the
// log holds them exactly); tests/e2e/harness.h read_reports() parses it:
//   start <n>                      n = 0 for the first record of the log, then 1, 2, ...
//   cmdline, reserved2, types, own, cwd  what it was started with (tool_io::start_facts)
//   env <NAME> <hex> | env <NAME> unset   for each name in SC_REPORT_ENV (';'-separated)
//   read <hex>                     when SC_REPORT_READ=<size> is set: each ReadFile of standard
//                                  input, with a buffer of <size> bytes, until a read returns 0
//   read-end <error>               bytes or fails; <error> is 0 or GetLastError of the failure
//   exit <code>                    the code it exits with
// Then it writes the bytes of SC_REPORT_STDOUT (or else of the file C:\TOOLS\REPORT.OUT) to
// standard output (through descriptor 1 of its hand-over block, as a C runtime would), those of SC_REPORT_STDERR (or C:\TOOLS\REPORT.ERR) to standard error, and
// exits with its code: the n-th of the decimal codes (0..4294967295, separated by blanks, commas,
// semicolons or line ends) in SC_REPORT_EXIT, or else in the file C:\TOOLS\REPORT.EXIT; the last
// one once n is past the end; 0 when there are none.
#include <windows.h>

#include <string>
#include <vector>

#include "shared/tool_io.h"

namespace {

using tool_io::get_env;
using tool_io::hex;
using tool_io::write_all;

// The setting from a variable when set, else from a file.
bool setting(const char* variable, const char* file, std::string& value) {
    if (get_env(variable, value)) return true;
    value.clear();
    return tool_io::read_whole_file(file, value);
}

}  // namespace

int main() {
    std::string log_path;
    if (!get_env("SC_REPORT_LOG", log_path) || log_path.empty()) log_path = "C:\\TOOLS\\REPORT.LOG";

    std::size_t n = tool_io::starts_logged(log_path);

    std::string codes;
    setting("SC_REPORT_EXIT", "C:\\TOOLS\\REPORT.EXIT", codes);
    DWORD code = 0;  // when no code is given
    tool_io::nth_code(codes, n, code);

    std::string record = "start " + std::to_string(n) + "\r\n" + tool_io::start_facts();
    std::string names;
    if (get_env("SC_REPORT_ENV", names)) {
        names.push_back(';');
        std::string name;
        for (char c : names) {
            if (c != ';') {
                name.push_back(c);
                continue;
            }
            if (!name.empty()) {
                std::string value;
                record += "env " + name + " " +
                          (get_env(name.c_str(), value) ? hex(value.data(), value.size()) : std::string("unset")) +
                          "\r\n";
            }
            name.clear();
        }
    }
    std::string read_size;
    if (get_env("SC_REPORT_READ", read_size)) {
        DWORD size = static_cast<DWORD>(std::stoul("0" + read_size));
        std::vector<char> buffer(size ? size : 1);
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(in, buffer.data(), size, &got, nullptr)) {
                record += "read-end " + std::to_string(GetLastError()) + "\r\n";
                break;
            }
            if (got == 0) {
                record += "read-end 0\r\n";
                break;
            }
            record += "read " + hex(buffer.data(), got) + "\r\n";
        }
    }
    record += "exit " + std::to_string(code) + "\r\n";

    std::size_t slash = log_path.find_last_of("\\/");
    if (slash != std::string::npos) CreateDirectoryA(log_path.substr(0, slash).c_str(), nullptr);
    HANDLE log = CreateFileA(log_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        write_all(log, record);
        CloseHandle(log);
    }

    std::string text;
    if (setting("SC_REPORT_STDOUT", "C:\\TOOLS\\REPORT.OUT", text)) tool_io::write_out(text);
    text.clear();
    if (setting("SC_REPORT_STDERR", "C:\\TOOLS\\REPORT.ERR", text)) write_all(GetStdHandle(STD_ERROR_HANDLE), text);
    ExitProcess(code);
}
