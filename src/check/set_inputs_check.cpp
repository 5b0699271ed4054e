/*
 * Checks that both input files of each staged set exist and can be read. Sets 1 to the set count,
 * capped at staged_sets, are walked in order with FSM before D, and each bad file gives one
 * problem line. Only when no file is bad does one ok line sum them up.
 */
#include "check/set_inputs_check.h"

#include <algorithm>
#include <string>

#include "check/file_probe.h"
#include "setcontrol/set_commands.h"

namespace sc::check {
namespace {

// The two inputs of set k, by the names its staging commands copy.
std::string input_name(std::string_view stem, int k) { return std::string(stem) + std::to_string(k) + ".TXT"; }

constexpr std::string_view input_stems[] = {"FSM", "D"};

}  // namespace

void check_set_inputs(findings& report, std::string_view folder, std::int32_t set_count) {
    if (set_count < 1) return;
    // For a set count of 3, FSM1.TXT and D1.TXT through FSM3.TXT and D3.TXT are probed in the
    // folder.
    const int last = static_cast<int>(std::min<std::int32_t>(set_count, setcontrol::staged_sets));
    bool all_fine = true;
    for (int k = 1; k <= last; ++k) {
        for (std::string_view stem : input_stems) {
            std::string name = in_folder(folder, input_name(stem, k));
            file_probe probe = probe_file(name);
            if (probe.state == file_state::readable) continue;
            all_fine = false;
            report.problem(name + " (input of set " + std::to_string(k) + ") " + what_is_wrong(probe));
        }
    }
    if (!all_fine) return;
    if (last == 1) return report.ok("the inputs of set 1 are there and readable (FSM1.TXT, D1.TXT)");
    const std::string n = std::to_string(last);
    report.ok("the inputs of sets 1 to " + n + " are there and readable (FSM1.TXT to FSM" + n + ".TXT, D1.TXT to D" +
              n + ".TXT)");
}

}  // namespace sc::check
