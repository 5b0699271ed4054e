// The check's command line: its words and the request they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/arguments.h"

namespace sc::check {
namespace {

// command_words drops the program's name, quoted or not, and splits the rest on blanks and tabs.
// Quotes only group and are removed, so a"b c"d gives the one word ab cd, and "" gives one empty
// word. A backslash before a closing quote stays in the word, as in "D:\My Runs\". A line of
// blanks, or an empty line, gives no words.
TEST(CheckArguments, WordsAfterTheProgramsName) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"setcontrol-check.exe", {}},
        {"\"C:\\Program Files\\setcontrol-check.exe\"  D:\\RUNS", {"D:\\RUNS"}},
        {"check \t\"D:\\My Runs\\\"  ", {"D:\\My Runs\\"}},
        {"check --journal \"C:\\logs\\run 1.jsonl\"", {"--journal", "C:\\logs\\run 1.jsonl"}},
        {"check a\"b c\"d e", {"ab cd", "e"}},
        {"check \"\"", {""}},
        // A tab alone separates words as a blank does, wherever it stands; inside quotes it is kept.
        {"check\t--journal\tC:\\J.JSONL", {"--journal", "C:\\J.JSONL"}},
        {"check\t\tD:\\RUNS\t", {"D:\\RUNS"}},
        {"\"C:\\x y\\check.exe\"\tD:\\RUNS", {"D:\\RUNS"}},
        {"check \"a\tb\"\tc", {"a\tb", "c"}},
        {"", {}},
    };
    // The line is printed with a failure, so the failing case can be told from the rest of the
    // table.
    for (const auto& c : cases) EXPECT_EQ(command_words(c.line), c.words) << c.line;
}

// With no words the check looks at C:\KVRA, and one plain word names the folder instead. --journal
// FILE may be followed only by --newer-than FILE, in that order, and each file name must be
// non-empty. -h asks for help. Anything else is bad_usage with an empty path and an empty
// newer_than.
TEST(CheckArguments, RequestsTheWordsMake) {
    const struct {
        std::vector<std::string> words;
        check_mode mode;
        std::string path;
        // Defaults to empty, so only the row that gives --newer-than a file has to spell it out.
        std::string newer_than = {};
    } cases[] = {
        {{}, check_mode::folder, "C:\\KVRA"},
        {{"D:\\RUNS"}, check_mode::folder, "D:\\RUNS"},
        {{"--journal", "J.JSONL"}, check_mode::journal, "J.JSONL"},
        {{"--journal"}, check_mode::bad_usage, ""},
        {{"--journal", ""}, check_mode::bad_usage, ""},
        {{"--journal", "J.JSONL", "--newer-than", "C:\\KVRA\\setcontrol.lock"}, check_mode::journal, "J.JSONL",
         "C:\\KVRA\\setcontrol.lock"},
        {{"--journal", "J.JSONL", "--newer-than"}, check_mode::bad_usage, ""},
        {{"--journal", "J.JSONL", "--newer-than", ""}, check_mode::bad_usage, ""},
        {{"--journal", "J.JSONL", "--newer-than", "A", "B"}, check_mode::bad_usage, ""},
        {{"--journal", "J.JSONL", "A"}, check_mode::bad_usage, ""},
        {{"--journal", "--newer-than", "A"}, check_mode::bad_usage, ""},
        {{"--newer-than", "A", "--journal", "J.JSONL"}, check_mode::bad_usage, ""},
        {{"-h"}, check_mode::help, ""},
        {{"-x"}, check_mode::bad_usage, ""},
        {{"A", "B"}, check_mode::bad_usage, ""},
    };
    for (const auto& c : cases) {
        check_request r = parse_request(c.words);
        EXPECT_EQ(r.mode, c.mode) << ::testing::PrintToString(c.words);
        EXPECT_EQ(r.path, c.path) << ::testing::PrintToString(c.words);
        EXPECT_EQ(r.newer_than, c.newer_than) << ::testing::PrintToString(c.words);
        // Every bad_usage request must carry a reason in why, and every other request, help
        // included, must carry none.
        EXPECT_EQ(r.why.empty(), c.mode != check_mode::bad_usage) << ::testing::PrintToString(c.words);
    }
}

}  // namespace
}  // namespace sc::check
