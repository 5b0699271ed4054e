// The check's report on standard output: one line per finding ("problem: ...", "warning: ...",
// "ok: ..."), written as it is found, and a summary line at the end.
#pragma once

#include <string>
#include <string_view>

namespace sc::check {

// Writes `text` and CR LF to standard output, or to standard error, in one write each.
void write_line(std::string_view text);
void write_error_line(std::string_view text);

class findings {
public:
    void problem(std::string_view text);
    void warning(std::string_view text);
    void ok(std::string_view text);
    int problems() const { return problems_; }
    int warnings() const { return warnings_; }

    // Writes the summary line ("summary: ready: no problems, 1 warning" or "summary: not ready:
    // 2 problems, no warnings"), with `note` after it when given, and returns the exit status:
    // 0 ready, 1 problems found.
    int summarise(std::string_view note = {}) const;

private:
    int problems_ = 0;
    int warnings_ = 0;
};

// "no problems", "1 problem", "2 problems": `n` with the noun's singular or plural.
std::string count_of(int n, std::string_view one, std::string_view many);

}  // namespace sc::check
