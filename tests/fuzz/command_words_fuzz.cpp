// libFuzzer target for the command-line splitter of setcontrol-check (command_words), fed two
// ways from each input: the input's bytes as a command line, and a command line typed the way an
// operator types one from words the input gives.
//
// Input: the whole input is the first command line. For the second, the bytes split at zero
// bytes give the program's name and the words (a double quote cannot stand in a word typed for
// this splitter, so those are dropped); each word's first byte, before it is dropped, chooses how
// it is typed: bits 0-1 the separator before it (one blank, one tab, blanks and tabs, two blanks),
// bit 2 whether the whole word is quoted even when it need not be, bits 3-5 where a quoted stretch
// starts inside a word that has no blank or tab.
//
// Properties:
//   - the words an operator types (each quoted where it holds a blank or a tab, or is empty, and
//     otherwise quoted whole, in part or not at all) split back to exactly those words, whatever
//     blanks and tabs separate them and whatever the program's name;
//   - any command line splits into words that hold no double quote, and those words, typed again
//     by the same rule, split back to the same words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/arguments.h"
#include "fuzz_check.h"

namespace {

using sc::check::command_words;

bool has_blank(std::string_view word) { return word.find_first_of(" \t") != std::string_view::npos; }

// One word as an operator types it: `style` bit 2 quotes it whole, bits 3-5 pick where a quoted
// stretch starts in a word that needs no quotes.
std::string typed(const std::string& word, unsigned style) {
    if (word.empty() || has_blank(word) || (style & 4)) return "\"" + word + "\"";
    const std::size_t from = (style >> 3) & 7;
    if (from == 0 || from >= word.size()) return word;
    return word.substr(0, from) + "\"" + word.substr(from) + "\"";
}

std::string separator(unsigned style) {
    static const char* const separators[] = {" ", "\t", " \t ", "  "};
    return separators[style & 3];
}

// The command line of the program `name` and `words`, typed with the styles given.
std::string command_line(const std::string& name, const std::vector<std::string>& words,
                         const std::vector<unsigned>& styles) {
    std::string line = has_blank(name) || name.empty() ? "\"" + name + "\"" : name;
    for (std::size_t k = 0; k < words.size(); ++k) line += separator(styles[k]) + typed(words[k], styles[k]);
    return line;
}

void check_typed(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else if (data[i] != '"') {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    const std::string name = parts[0];
    std::vector<std::string> words;
    std::vector<unsigned> styles;
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const std::string& part = parts[k];
        styles.push_back(part.empty() ? 0u : static_cast<unsigned char>(part[0]));
        words.push_back(part.empty() ? part : part.substr(1));
    }
    const std::string line = command_line(name, words, styles);
    CHECK(command_words(line) == words);
}

void check_any(std::string_view line) {
    const std::vector<std::string> words = command_words(line);
    for (const std::string& w : words) CHECK(w.find('"') == std::string::npos);
    const std::vector<unsigned> plain(words.size(), 0u);
    CHECK(command_words(command_line("check", words, plain)) == words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_any(std::string_view(reinterpret_cast<const char*>(data), size));
    check_typed(data, size);
    return 0;
}
