// Stand-in for the final program C:\KVRA\ravolinex.exe (a demo and test tool, not part of the
// product).
//
// It gathers the saved outputs c:\KVRA\DaridOut1.txt .. DaridOut10.txt into one table,
// C:\KVRA\SUMMARY.TXT, with a line per set and the totals, and prints where it put it. The
// environment variable RAVOLINEX_EXIT, when set, replaces the exit code.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/tool_io.h"

namespace {

// The value after "<key>: " in a saved output, or an empty text.
std::string field(const std::string& text, const std::string& key) {
    std::size_t at = text.find(key + ": ");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    std::size_t end = text.find_first_of("\r\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

int main() {
    tool_io::log_child_start("final");
    std::string table = "Summary of the saved set outputs\r\n\r\n" + padded("set", 4) + padded("points", 8) +
                        padded("length", 12) + padded("area", 12) + "  title\r\n";
    int sets = 0;
    double total_length = 0.0, total_area = 0.0;
    for (int k = 1; k <= 10; ++k) {
        std::string name = "c:\\KVRA\\DaridOut" + std::to_string(k) + ".txt", saved;
        if (!tool_io::read_whole_file(name.c_str(), saved)) continue;
        ++sets;
        std::string length = field(saved, "length"), area = field(saved, "area");
        total_length += std::strtod(length.c_str(), nullptr);
        total_area += std::strtod(area.c_str(), nullptr);
        table += padded(std::to_string(k), 4) + padded(field(saved, "points"), 8) + padded(length, 12) +
                 padded(area, 12) + "  " + field(saved, "set") + "\r\n";
    }
    char totals[96];
    std::snprintf(totals, sizeof totals, "%12.3f%12.3f", total_length, total_area);
    table += padded("all", 12) + totals + "\r\n";
    if (!tool_io::write_whole_file("C:\\KVRA\\SUMMARY.TXT", table)) {
        tool_io::write_out("ravolinex: cannot write C:\\KVRA\\SUMMARY.TXT\r\n");
        return static_cast<int>(tool_io::exit_code_from("RAVOLINEX_EXIT", 1));
    }
    tool_io::write_out("ravolinex: " + std::to_string(sets) + " set outputs summarised in C:\\KVRA\\SUMMARY.TXT\r\n");
    return static_cast<int>(tool_io::exit_code_from("RAVOLINEX_EXIT", 0));
}
