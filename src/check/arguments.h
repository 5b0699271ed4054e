// The check's command line: which folder to check, or which journal to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sc::check {

// The words of a command line after the program's own name. Blanks and tabs separate words; a
// double quote starts or ends a quoted stretch, whose blanks belong to the word; the quotes are
// dropped. A backslash is an ordinary character, so that "D:\runs\" is the folder D:\runs\ as an
// operator means it.
std::vector<std::string> command_words(std::string_view command_line);

enum class check_mode { folder, journal, help, bad_usage };

struct check_request {
    check_mode mode = check_mode::folder;
    std::string path;        // the folder to check, or the journal to read
    std::string newer_than;  // for a journal: the file its last run must not be older than
    std::string why;         // for bad_usage: what is wrong, one sentence
};

// The request the words make: no word checks the controller's own folder, one word checks that
// folder, "--journal FILE" reads a journal, with "--newer-than FILE" after it refusing a last run
// that started before that file was last written, "--help", "-h" or "/?" asks for the usage.
check_request parse_request(const std::vector<std::string>& words);

// The usage lines, each ended by CR LF; the verdicts, one line each, from their table.
std::string usage_text();

}  // namespace sc::check
