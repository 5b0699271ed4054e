/*
 * Turns the check's command line into a request. command_words splits the line into words without
 * the program's name, parse_request picks the mode from the first word and checks the rest, and
 * usage_text builds the help text. run_check prints that text on standard output when asked for
 * help and on standard error after a usage error.
 */
#include "check/arguments.h"

#include "check/verdicts.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The controller's folder: where its control file lies.
std::string controller_folder() {
    std::string_view control = setcontrol::control_file;
    // Keeps everything before the last backslash, so "C:\A\B.TXT" gives "C:\A"; a name with no
    // backslash is kept whole, since rfind gives npos.
    return std::string(control.substr(0, control.rfind('\\')));
}

// "--journal FILE" and, optionally, "--newer-than FILE".
check_request journal_request(const std::vector<std::string>& words) {
    // A journal name equal to "--newer-than" is refused, so "--journal --newer-than X" is not read
    // as the journal "--newer-than".
    if (words.size() < 2 || words[1].empty() || words[1] == "--newer-than")
        return {check_mode::bad_usage, {}, {}, "--journal needs the name of one journal file"};
    if (words.size() == 2) return {check_mode::journal, words[1], {}, {}};
    if (words[2] != "--newer-than")
        return {check_mode::bad_usage, {}, {}, "after --journal FILE only --newer-than FILE may follow"};
    if (words.size() != 4 || words[3].empty())
        return {check_mode::bad_usage, {}, {}, "--newer-than needs the name of one file"};
    return {check_mode::journal, words[1], words[3], {}};
}

}  // namespace

std::vector<std::string> command_words(std::string_view command_line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < command_line.size()) {
        while (i < command_line.size() && is_blank(command_line[i])) ++i;
        if (i == command_line.size()) break;
        std::string word;
        bool quoted = false;
        // A quote toggles the quoted state and is dropped, and blanks are kept while quoted: a"b
        // c"d gives the single word "ab cd".
        for (; i < command_line.size() && (quoted || !is_blank(command_line[i])); ++i) {
            if (command_line[i] == '"')
                quoted = !quoted;
            else
                word += command_line[i];
        }
        words.push_back(std::move(word));
    }
    // The first word is the program's own name.
    if (!words.empty()) words.erase(words.begin());
    return words;
}

check_request parse_request(const std::vector<std::string>& words) {
    // With no words, the check runs on the controller's own folder.
    if (words.empty()) return {check_mode::folder, controller_folder(), {}, {}};
    const std::string& first = words[0];
    if (first == "--help" || first == "-h" || first == "/?") return {check_mode::help, {}, {}, {}};
    if (first == "--journal") return journal_request(words);
    if (first.empty()) return {check_mode::bad_usage, {}, {}, "the folder name is empty"};
    // Any other word starting with '-' or '/' counts as an option, so a folder named that way
    // cannot be checked.
    if (first[0] == '-' || first[0] == '/') return {check_mode::bad_usage, {}, {}, "unknown option " + first};
    if (words.size() > 1) return {check_mode::bad_usage, {}, {}, "too many arguments: give one folder at the most"};
    return {check_mode::folder, first, {}, {}};
}

std::string usage_text() {
    std::string text =
        "usage: setcontrol-check [FOLDER]\r\n"
        "       setcontrol-check --journal FILE [--newer-than FILE]\r\n"
        "Checks C:\\KVRA (or FOLDER) before a run of setcontrol.exe and changes nothing there;\r\n"
        "exit status 0 ready, 1 problems found, 2 could not check. With --journal, reads the last\r\n"
        "run of a journal (SETCONTROL_JOURNAL), tells what happened to each set and exits with the\r\n"
        "verdict, which --newer-than makes 5 for a run that started before FILE was last written:\r\n";
    // One line per verdict row, in the table's order, shown with its number from number_of.
    for (const verdict_row& row : verdict_table)
        text += "  " + std::to_string(number_of(row.which)) + "  " + std::string(row.meaning) + "\r\n";
    return text;
}

}  // namespace sc::check
