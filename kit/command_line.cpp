/*
 * Turns the kit's arguments into kit_options and picks the cases to run from the case table.
 * read_options first records the whole command line in `given`, then walks the arguments in order,
 * each option consuming its own values. On an option it cannot use, it writes the usage to
 * standard error and returns the reason, leaving the options filled as far as it got. choose_cases
 * checks every --only name against the table before filtering, so the chosen cases keep the
 * table's order.
 */
#include "command_line.h"

#include <cstring>

#include "kit_console.h"

namespace sc::kit {

namespace {

const char* const usage =
    "usage: setcontrol-accept [--controller PATH] [--only NAME...] [--list] [--keep-report-dir DIR]\r\n"
    "                         [--case-limit SECONDS]\r\n"
    "       setcontrol-accept --write-sandbox-config\r\n";

// A whole number of seconds from 1 to a day; anything else is refused rather than guessed at.
bool seconds_value(const std::string& text, DWORD& seconds) {
    // The value must be digits only and at most five of them, so stoul can neither throw nor
    // overflow. For example, "86400" passes, while "100000" fails on length and "-5" or " 60" fail
    // the digit check; "0" then fails the range test.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    seconds = static_cast<DWORD>(std::stoul(text));
    return seconds >= 1 && seconds <= 86400;
}

}  // namespace

std::optional<std::string> read_options(int argc, char** argv, kit_options& o) {
    // The argument list is joined with single spaces before any parsing, so a refusal's report
    // still has it; the arguments a and b become "a b".
    for (int i = 1; i < argc; ++i) o.given += (i > 1 ? " " : "") + std::string(argv[i]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--case-limit") {
            if (i + 1 >= argc || !seconds_value(argv[i + 1], o.case_limit)) {
                err(usage);
                return "--case-limit takes a whole number of seconds from 1 to 86400";
            }
            ++i;
        } else if (a == "--controller" && i + 1 < argc) {
            o.kit.controller = full_path(argv[++i]);
        } else if (a == "--only" && i + 1 < argc) {
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) o.only.push_back(argv[++i]);
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--keep-report-dir" && i + 1 < argc) {
            o.report_dir = argv[++i];
        } else if (a == "--write-sandbox-config") {
            o.sandbox = true;
        } else {
            err(usage);
            return "an option it does not know: " + a;
        }
    }
    return std::nullopt;
}

std::optional<std::string> choose_cases(const std::vector<acceptance_case>& all, const std::vector<std::string>& only,
                                        std::vector<acceptance_case>& chosen) {
    for (const std::string& name : only) {
        bool known = false;
        for (const acceptance_case& c : all) known = known || c.name == name;
        if (!known) return "no case named " + name + " (--list shows them)";
    }
    for (const acceptance_case& c : all) {
        bool wanted = only.empty();
        // Each case is pushed at most once, so a name given twice still chooses its case once.
        for (const std::string& name : only) wanted = wanted || c.name == name;
        if (wanted) chosen.push_back(c);
    }
    return std::nullopt;
}

}  // namespace sc::kit
