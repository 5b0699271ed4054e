// The kit's view of a controller's run journal: each line checked for its form (one JSON object
// per line, times in RFC 3339 UTC with milliseconds and never going back), then masked where a run
// cannot be known ahead (the times, the durations, the process id, the controller's path and
// version), so that the rest compares whole against a case's lines.
// Plain C++ only: the kit (Windows) and the native tests both compile it.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace sc::kit {

// A line as a case expects it: {"time":"T","event":"<event>"<fields>}.
inline std::string journal_line(const std::string& event, const std::string& fields = "") {
    return "{\"time\":\"T\",\"event\":\"" + event + "\"" + fields + "}";
}

namespace journal_detail {

inline bool time_form(const std::string& t) {
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != sizeof pattern - 1) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != pattern[i]) return false;
    return true;
}

// Replaces the digits after `key` with "0"; false when there are none.
inline bool mask_number(std::string& line, const std::string& key) {
    std::size_t at = line.find(key);
    if (at == std::string::npos) return true;
    std::size_t from = at + key.size(), to = from;
    while (to < line.size() && std::isdigit(static_cast<unsigned char>(line[to]))) ++to;
    if (to == from) return false;
    line.replace(from, to - from, "0");
    return true;
}

// Replaces the string value after `key` with `with`.
inline bool mask_text(std::string& line, const std::string& key, const std::string& with) {
    std::size_t at = line.find(key);
    if (at == std::string::npos) return true;
    std::size_t from = at + key.size(), to = from;
    while (to < line.size() && line[to] != '"') to += line[to] == '\\' ? 2 : 1;
    if (to >= line.size()) return false;
    line.replace(from, to - from, with);
    return true;
}

}  // namespace journal_detail

// The journal's lines, masked; `problem` says what is wrong with its form (empty when nothing).
inline std::vector<std::string> masked_journal(const std::string& text, std::string& problem) {
    using namespace journal_detail;
    std::vector<std::string> lines;
    std::string last_time;
    std::size_t at = 0;
    const std::string head = "{\"time\":\"";
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            problem = "a last line without its line end";
            return lines;
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        std::string n = std::to_string(lines.size() + 1);
        if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + 26 || line.back() != '}' ||
            line.compare(head.size() + 24, 11, "\",\"event\":\"") != 0) {
            problem = "line " + n + " is no journal line";
            return lines;
        }
        std::string time = line.substr(head.size(), 24);
        if (!time_form(time) || time < last_time) {
            problem = "line " + n + " has a time out of form or order: " + time;
            return lines;
        }
        last_time = time;
        line.replace(head.size(), 24, "T");
        // The start line's path is the controller's own, wherever the kit runs it from.
        bool start = line.find("\"event\":\"start\"") != std::string::npos;
        if (!mask_number(line, "\"ms\":") || !mask_number(line, "\"pid\":") ||
            !mask_text(line, "\"version\":\"", "V") || (start && !mask_text(line, "\"path\":\"", "P"))) {
            problem = "line " + n + " has a field out of form";
            return lines;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace sc::kit
