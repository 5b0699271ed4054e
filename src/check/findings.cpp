/*
 * Writes the report one line at a time. Each finding goes out as soon as it is made, as its kind,
 * a colon and the text, through write_line, which adds CR LF and hands the whole line to
 * write_or_drop on standard output. problem and warning also bump their counters, and summarise
 * later reads those counts for the summary line and the exit status.
 */
#include "check/findings.h"

#include "runtime/descriptor_table.h"
#include "runtime/raw_write.h"

namespace sc::check {
namespace {

void write_to(int fd, std::string_view text) {
    std::string line(text);
    line += "\r\n";
    runtime::write_or_drop(runtime::standard_handle(fd), line);
}

void finding(std::string_view kind, std::string_view text) {
    std::string line(kind);
    line += ": ";
    line += text;
    write_line(line);
}

}  // namespace

void write_line(std::string_view text) { write_to(1, text); }

void write_error_line(std::string_view text) { write_to(2, text); }

void findings::problem(std::string_view text) {
    ++problems_;
    finding("problem", text);
}

void findings::warning(std::string_view text) {
    ++warnings_;
    finding("warning", text);
}

void findings::ok(std::string_view text) { finding("ok", text); }

int findings::summarise(std::string_view note) const {
    std::string line = problems_ == 0 ? "summary: ready: " : "summary: not ready: ";
    line += count_of(problems_, "problem", "problems") + ", " + count_of(warnings_, "warning", "warnings");
    if (!note.empty()) line += std::string("; ") + std::string(note);
    write_line(line);
    return problems_ == 0 ? 0 : 1;
}

std::string count_of(int n, std::string_view one, std::string_view many) {
    // Zero reads "no" and takes the plural: count_of(0, "problem", "problems") gives "no
    // problems", 1 gives "1 problem", 3 gives "3 problems".
    return (n == 0 ? std::string("no") : std::to_string(n)) + " " + std::string(n == 1 ? one : many);
}

}  // namespace sc::check
