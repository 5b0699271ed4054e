// Stand-in for the calculation program C:\KVRA\NUVOR.EXE (a demo and test tool, not part of the
// product).
//
// It reads the set's description from c:\KVRA\FSM.TXT (a title line, then a scale factor) and a
// discretised line from c:\KVRA\disc-line.dat (one "x y" point per line), and writes the
// line's length and the area under it, both scaled, to c:\KVRA\DaridOut.txt. On the console it
// prints one result line; without "-s" (the first set) a banner line comes first. The
// environment variable NUVOR_EXIT, when set, replaces the exit code, so tests can make it end
// with any 32-bit status; NUVOR_SKIP_OUTPUT=1 leaves DaridOut.txt as it was. With
// NUVOR_FAIL_FIRST_START naming a file that is not there, it makes the file and ends at once with
// STATUS_DLL_INIT_FAILED, before its first line, as a start that the system fails does: the kit's
// tests use it to show how the kit meets such a start. NUVOR_HANG=1 makes it start a child of its
// own, which writes C:\KVRA\LATE.TXT some seconds later, and then wait for ever
// (shared/late_child.h): a calculation that a time limit must end with all it started. The child
// says it runs in C:\KVRA\LATE.LOG.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/late_child.h"
#include "shared/tool_io.h"

namespace {

struct point {
    double x, y;
};

std::string first_line(const std::string& text, std::size_t& next) {
    std::size_t end = text.find_first_of("\r\n", next);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(next, end - next);
    next = text.find('\n', end);
    next = next == std::string::npos ? text.size() : next + 1;
    return line;
}

std::vector<point> points_of(const std::string& text) {
    std::vector<point> points;
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        double x = std::strtod(p, &end);
        if (end == p) break;
        p = end;
        double y = std::strtod(p, &end);
        if (end == p) break;
        p = end;
        points.push_back({x, y});
    }
    return points;
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

UINT finish(UINT code) { return tool_io::exit_code_from("NUVOR_EXIT", code); }

}  // namespace

int main(int argc, char** argv) {
    if (late_child::is_late_child(argc, argv)) return late_child::run();
    std::string first_start_marker;
    if (tool_io::get_env("NUVOR_FAIL_FIRST_START", first_start_marker) &&
        tool_io::write_new_file(first_start_marker))
        ExitProcess(0xC0000142u);
    tool_io::log_child_start("calculation");
    char hang[4] = {};
    if (GetEnvironmentVariableA("NUVOR_HANG", hang, sizeof hang) == 1 && hang[0] == '1') return late_child::start_and_hang();
    bool subsequent = argc > 1 && std::strcmp(argv[1], "-s") == 0;
    std::string description, line_data;
    if (!tool_io::read_whole_file("c:\\KVRA\\FSM.TXT", description) ||
        !tool_io::read_whole_file("c:\\KVRA\\disc-line.dat", line_data)) {
        tool_io::write_out("NUVOR: input missing (c:\\KVRA\\FSM.TXT, c:\\KVRA\\disc-line.dat)\r\n");
        return static_cast<int>(finish(2));
    }
    std::size_t at = 0;
    std::string title = first_line(description, at);
    double scale = std::strtod(first_line(description, at).c_str(), nullptr);
    if (scale == 0.0) scale = 1.0;
    std::vector<point> points = points_of(line_data);

    double length = 0.0, area = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
        length += std::sqrt(dx * dx + dy * dy);
        area += dx * (points[i].y + points[i - 1].y) / 2.0;
    }
    length *= scale;
    area *= scale;

    std::string out = "NUVOR result\r\nset: " + title + "\r\npoints: " + std::to_string(points.size()) +
                      "\r\nlength: " + format("%.3f", length) + "\r\narea: " + format("%.3f", area) + "\r\n";
    // NUVOR_SKIP_OUTPUT=1: a calculation that ends well but leaves no output of its own.
    char skip[4] = {};
    bool skip_output = GetEnvironmentVariableA("NUVOR_SKIP_OUTPUT", skip, sizeof skip) == 1 && skip[0] == '1';
    if (!skip_output && !tool_io::write_whole_file("c:\\KVRA\\DaridOut.txt", out)) {
        tool_io::write_out("NUVOR: cannot write c:\\KVRA\\DaridOut.txt\r\n");
        return static_cast<int>(finish(3));
    }
    if (!subsequent) tool_io::write_out("NUVOR calculation stand-in\r\n");
    tool_io::write_out("NUVOR: " + title + ": " + std::to_string(points.size()) + " points, area " +
                       format("%.3f", area) + "\r\n");
    return static_cast<int>(finish(0));
}
