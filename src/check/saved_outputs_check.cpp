/*
 * Checks that each saved output that a run's sets copy onto can take the copy. For sets 1 to the
 * capped set count, it builds each name from the calculation output's file name and probes it. For
 * an existing file, it also tries opening it for writing. Each trouble found becomes one problem
 * line, and when there is none a single ok line covers all the sets.
 */
#include "check/saved_outputs_check.h"

#include <algorithm>
#include <string>

#include "check/file_probe.h"
#include "platform/check_calls.h"
#include "platform/handle.h"
#include "runtime/error.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

// The name a set's save copies onto: the calculation output's name with the set's number.
std::string saved_output_name(int k) {
    // Inserts k before the last dot: "out.txt" with k = 3 gives "out3.txt".
    std::string_view output = file_name_of(setcontrol::calculation_output);
    const std::size_t dot = output.rfind('.');
    return std::string(output.substr(0, dot)) + std::to_string(k) + std::string(output.substr(dot));
}

// What keeps the save of set `k` from writing `name`, as the end of a sentence; "" when nothing.
std::string save_trouble(const std::string& name) {
    const file_probe probe = probe_file(name);
    switch (probe.state) {
        case file_state::missing: return {};
        case file_state::folder:
        case file_state::unknown: return what_is_wrong(probe);
        case file_state::readable:
        // An existing file, even one that cannot be read, is judged only by whether it opens for
        // writing.
        case file_state::unreadable: break;
    }
    if (platform::can_open_for_writing(name.c_str())) return {};
    return "cannot be opened for writing (error " + std::to_string(platform::last_error()) + ")";
}

}  // namespace

void check_saved_outputs(findings& report, std::string_view folder, std::int32_t set_count) {
    if (set_count < 1) return;
    // Sets beyond staged_sets are never saved, so they are not checked.
    const int last = static_cast<int>(std::min<std::int32_t>(set_count, setcontrol::staged_sets));
    bool all_fine = true;
    for (int k = 1; k <= last; ++k) {
        const std::string name = in_folder(folder, saved_output_name(k));
        const std::string trouble = save_trouble(name);
        if (trouble.empty()) continue;
        all_fine = false;
        report.problem(name + " (saved output of set " + std::to_string(k) + ") " + trouble +
                       ": the set's save would fail and leave an older output there");
    }
    if (!all_fine) return;
    // A single set gets its own sentence; more sets name only the first and last file.
    if (last == 1)
        return report.ok("the saved output of set 1 (" + saved_output_name(1) + ") is not there yet or can be written");
    report.ok("the saved outputs of sets 1 to " + std::to_string(last) + " (" + saved_output_name(1) + " to " +
              saved_output_name(last) + ") are not there yet or can be written");
}

}  // namespace sc::check
