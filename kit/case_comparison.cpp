#include "case_comparison.h"

#include <cstdint>

#include "journal_lines.h"
#include "kit_files.h"
#include "kit_folders.h"
#include "shared/tool_io.h"

namespace sc::kit {

namespace {

std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// What the children were given, in the order they started, from the stand-ins' log
// (tool_io::log_child_start): their command lines, and per child its standard handle types, its
// hand-over block as "<cbReserved2> <hex>" (or "null") and what it found behind each handle of
// that block.
struct children_seen {
    std::vector<std::string> command_lines, types, blocks, own;
};

children_seen children_logged(const std::string& log_path) {
    std::string log;
    tool_io::read_whole_file(log_path, log);
    children_seen seen;
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(at, end - at);
        if (line.rfind("cmdline ", 0) == 0) seen.command_lines.push_back(from_hex(line.substr(8)));
        if (line.rfind("types ", 0) == 0) seen.types.push_back(line.substr(6));
        if (line.rfind("reserved2 ", 0) == 0) seen.blocks.push_back(line.substr(10));
        if (line.rfind("own", 0) == 0) seen.own.push_back(line.substr(3));
        at = end + 2;
    }
    return seen;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string file_or_absent(const std::string& path) {
    std::string bytes;
    if (!tool_io::read_whole_file(path, bytes)) return "(no file)";
    return bytes;
}

// The journal a run with SETCONTROL_JOURNAL left, against what the case expects of it: its own
// lines where it has them; otherwise whole lines from the start line to an end line with the
// case's status.
comparison journal_comparison(const acceptance_case& c, const std::string& journal_path) {
    // Only the controller keeps a journal; the pre-flight check must not write into one.
    if (!c.program_file.empty()) return {"journal", "(no file)", file_or_absent(journal_path)};
    std::string problem;
    std::vector<std::string> lines = masked_journal(file_or_absent(journal_path), problem);
    if (!problem.empty()) return {"journal", c.journal.empty() ? "whole lines" : joined(c.journal), problem};
    if (!c.journal.empty()) return {"journal", joined(c.journal), joined(lines)};
    const std::string start = "{\"time\":\"T\",\"event\":\"start\",";
    const std::string end = "{\"time\":\"T\",\"event\":\"end\",\"status\":" + std::to_string(c.status) + ",";
    std::string first = lines.empty() ? "" : lines.front().substr(0, start.size());
    std::string last = lines.empty() ? "" : lines.back().substr(0, end.size());
    return {"journal's first and last lines", start + " ... " + end, first + " ... " + last};
}

// What each child should have been given. Every child is one of the kit's stand-ins, of the
// kit's own width but for a calculation program of the other width.
struct children_expected {
    std::vector<std::string> types, blocks, own;
};

children_expected expected_children(const acceptance_case& c, const program_run& run) {
    const int own_width = static_cast<int>(sizeof(void*));
    const std::uint8_t flags[3] = {stdin_flags(c.input_kind), 0x81, 0x81};
    const std::int64_t handles[3] = {c.input_kind == input::none ? -1 : reinterpret_cast<INT_PTR>(run.given[0]),
                                     reinterpret_cast<INT_PTR>(run.given[1]), reinterpret_cast<INT_PTR>(run.given[2])};
    children_expected expected;
    expected.types.assign(c.children.size(), std_types(c.input_kind));
    expected.own.assign(c.children.size(), own_types(flags, handles));
    for (const std::string& child : c.children) {
        bool other = c.calculation_other_width && child.rfind(calculation, 0) == 0;
        std::string block = handover_block(flags, handles, other ? (own_width == 8 ? 4 : 8) : own_width);
        expected.blocks.push_back(std::to_string(block.size()) + " " + tool_io::hex(block.data(), block.size()));
    }
    return expected;
}

}  // namespace

case_paths case_paths_in(const std::string& work) {
    return {work + "\\stdout", work + "\\stderr", work + "\\stdin", work + "\\children.log", work + "\\journal.jsonl"};
}

void compare_case(const acceptance_case& c, const case_paths& paths, const program_run& run, case_outcome& outcome) {
    children_seen seen = children_logged(paths.log);
    outcome.starts_logged = static_cast<unsigned long>(seen.command_lines.size());
    children_expected expected = expected_children(c, run);
    std::vector<comparison> all = {
        {"standard output", c.out, file_or_absent(paths.out)},
        {"standard error", c.err, file_or_absent(paths.err)},
        {"exit status", std::to_string(c.status), run.ended ? std::to_string(run.status)
              : "(still running at the case limit of " + std::to_string(run.case_limit_seconds) +
                    " s, --case-limit; ended by the kit)"},
        {"children's command lines", joined(c.children), joined(seen.command_lines)},
        {"children's standard handle types", joined(expected.types), joined(seen.types)},
        {"children's hand-over blocks", joined(expected.blocks), joined(seen.blocks)},
        {"children's own handles (the type behind each handed-over handle)", joined(expected.own), joined(seen.own)},
        {"C:\\KVRA exists", c.folder_left ? "yes" : "no", exists(kvra) ? "yes" : "no"},
    };
    for (const file_bytes& f : c.files)
        all.push_back({"C:\\KVRA\\" + f.name, f.bytes ? *f.bytes : "(no file)", file_or_absent(kvra + "\\" + f.name)});
    if (run.with_journal) {
        all.push_back(journal_comparison(c, paths.journal));
        tool_io::read_whole_file(paths.journal, outcome.journal);
    }
    for (comparison& each : all)
        if (each.expected != each.actual) outcome.differences.push_back(each);
    outcome.passed = outcome.differences.empty();
}

}  // namespace sc::kit
