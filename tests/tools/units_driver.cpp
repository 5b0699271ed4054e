// Test driver for units: starts up as the product does (descriptor table, environment, exit
// routines, units), then runs the steps named on its command line, separated by blanks:
//
//   open <unit> <name> [<status>]   connect; the status may be left out
//   record <unit> <text>            one record: the text and CR LF, through the unit's buffer
//   fill <unit> <count>             <count> bytes 'x' through the unit's buffer
//   read <unit>                     every byte the unit gives, copied to standard output, until
//                                   the read fails (which ends the run with its report)
//   access <unit>                   prints "access=read|readwrite|write" CR LF
//   close <unit>                    disconnect
//   end <status>                    end_process with that status
//
// After the last step the run ends with end_process(0), so units still open are closed by the
// exit. A failure ends the run through the run-time error report, as in the product.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/start_up.h"
#include "platform/files.h"
#include "platform/standard_handles.h"
#include "platform/this_process.h"
#include "recordio/close_unit.h"
#include "recordio/connection_buffer.h"
#include "recordio/connection_lookup.h"
#include "recordio/open_unit.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"

namespace {

using namespace sc;
using namespace sc::recordio;

void print(std::string_view text) {
    std::uint32_t done = 0;
    platform::write_file(platform::get_std_handle(platform::std_stream::output), text.data(), static_cast<std::uint32_t>(text.size()),
                   done);
}

[[noreturn]] void usage(std::string_view what) {
    std::string text = "units_driver: " + std::string(what) + "\r\n";
    std::uint32_t done = 0;
    platform::write_file(platform::get_std_handle(platform::std_stream::error), text.data(), static_cast<std::uint32_t>(text.size()),
                   done);
    runtime::end_process_at_once(2);
}

// The words of the command line after the program's own name.
std::vector<std::string> arguments() {
    std::string line = platform::get_command_line() ? platform::get_command_line() : "";
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    if (!words.empty()) words.erase(words.begin());
    return words;
}

unit_connection& connection(int u, statement_kind kind) {
    unit_connection* c = find_connection(u, kind);
    if (!c) usage("unit " + std::to_string(u) + " is not connected");
    return *c;
}

// Puts bytes into a file unit's buffer as a write statement does: a full buffer goes out first.
void put(int u, std::string_view bytes) {
    unit_connection& c = connection(u, statement_kind::write);
    c.flags |= flag_writing;
    for (char b : bytes) {
        if (c.position >= c.capacity) {
            if (runtime::error e = write_buffer(c, c.position)) raise_run_time_error(e, statement_kind::write, &c);
            c.position = 0;
        }
        c.buffer[c.position++] = static_cast<std::uint8_t>(b);
        c.flags |= flag_dirty;
    }
}

void read_all(int u) {
    unit_connection& c = connection(u, statement_kind::read);
    std::string bytes;
    for (;;) {
        std::uint8_t byte = 0;
        if (runtime::error e = next_input_byte(c, byte)) {
            print(bytes);
            raise_run_time_error(e, statement_kind::read, &c);
            return;
        }
        bytes += static_cast<char>(byte);
    }
}

const char* access_name(access_mode a) {
    switch (a) {
        case access_mode::read: return "read";
        case access_mode::write: return "write";
        case access_mode::readwrite: break;
    }
    return "readwrite";
}

}  // namespace

int main() {
    main::start_up();

    std::vector<std::string> words = arguments();
    std::size_t i = 0;
    auto next = [&]() -> std::string {
        if (i >= words.size()) usage("a step is missing its argument");
        return words[i++];
    };
    auto next_number = [&]() { return std::atoi(next().c_str()); };
    auto is_step = [](const std::string& w) {
        return w == "open" || w == "record" || w == "fill" || w == "read" || w == "access" || w == "close" ||
               w == "end";
    };
    while (i < words.size()) {
        std::string step = next();
        if (step == "open") {
            int u = next_number();
            std::string name = next();
            if (i < words.size() && !is_step(words[i])) {
                std::string status = next();
                open_unit(u, name, status);
            } else {
                open_unit(u, name);
            }
        } else if (step == "record") {
            int u = next_number();
            put(u, next() + "\r\n");
        } else if (step == "fill") {
            int u = next_number();
            put(u, std::string(static_cast<std::size_t>(next_number()), 'x'));
        } else if (step == "read") {
            read_all(next_number());
        } else if (step == "access") {
            print(std::string("access=") + access_name(connection(next_number(), statement_kind::write).access) + "\r\n");
        } else if (step == "close") {
            close_unit(next_number());
        } else if (step == "end") {
            runtime::end_process(static_cast<std::uint32_t>(next_number()));
        } else {
            usage("unknown step " + step);
        }
    }
    runtime::end_process(0);
}
