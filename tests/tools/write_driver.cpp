// Test driver for list-directed output: starts up as the product does (descriptor table,
// environment, exit routines, units), writes a fixed sequence of console records, then the
// marker record to C:\KVRA\FLAG1.TXT on unit 15 (opened "NEW", closed), and ends with
// end_process(0), which ends the open console line.
//
// Arguments, before the marker:
//   after-read   opens unit 3 on C:\KVRA\DATA.TXT (an existing file), reads one value from it,
//                writes a record "OK" and closes it: the file is cut where the read stopped
//   <number>     one more statement with the text "X" to that unit number: a unit out of range
//                or not connected then ends the run with its report
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/start_up.h"
#include "platform/this_process.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/list_write.h"
#include "recordio/open_unit.h"
#include "recordio/unit_connection.h"
#include "runtime/environment.h"
#include "runtime/exit.h"

namespace {

using namespace sc;
using namespace sc::recordio;

void text(std::string_view t) { list_write_text(t.data(), static_cast<std::int32_t>(t.size())); }

// The argument after the program's name, if any.
std::string argument() {
    std::string line = platform::get_command_line() ? platform::get_command_line() : "";
    std::size_t i = 0;
    bool quoted = false;
    for (; i < line.size() && (quoted || line[i] != ' '); ++i)
        if (line[i] == '"') quoted = !quoted;
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t end = line.find(' ', i);
    return line.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

void console_records() {
    list_write_begin(console_output_unit);
    text("START CALCUALTING SET ");
    list_write_int32(1);
    text("   ");
    list_write_end();

    list_write_begin(console_output_unit);
    text("ABNORMAL END");
    list_write_end();

    list_write_begin(console_output_unit);
    text("END OF CALCUALTING SET ");
    list_write_int32(1);
    text("    ");
    list_write_end();

    list_write_begin(console_output_unit);
    text("START CALCUALTING SET ");
    list_write_int32(10);
    text("   ");
    list_write_end();

    list_write_begin(console_output_unit);
    list_write_int32(-2147483647 - 1);
    list_write_int32(0);
    list_write_int32(-5);
    list_write_end();

    std::string hundred;
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
    list_write_begin(console_output_unit);
    text(hundred);
    list_write_end();

    list_write_begin(console_output_unit);
    list_write_end();

    list_write_begin(console_output_unit);
    text("END OF SET CONTROL PROGRAM");
    list_write_end();
}

}  // namespace

int main() {
    main::start_up();

    console_records();

    if (std::string word = argument(); word == "after-read") {
        std::int32_t value = 0;
        open_unit(3, "C:\\KVRA\\DATA.TXT");
        list_read_begin(3);
        list_read_int32(&value);
        list_read_end();
        list_write_begin(3);
        text("OK");
        list_write_end();
        close_unit(3);
    } else if (!word.empty()) {
        list_write_begin(static_cast<std::int32_t>(std::strtol(word.c_str(), nullptr, 10)));
        text("X");
        list_write_end();
    }

    open_unit(15, "C:\\KVRA\\FLAG1.TXT", "NEW");
    list_write_begin(15);
    text("OK");
    list_write_end();
    close_unit(15);

    runtime::end_process(0);
}
