// The kit's command line:
//
//   setcontrol-accept [--controller PATH] [--only NAME...] [--list] [--keep-report-dir DIR]
//                     [--case-limit SECONDS] [--write-sandbox-config]
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "cases.h"
#include "kit_files.h"

namespace sc::kit {

struct kit_options {
    kit_files kit;
    std::vector<std::string> only;
    std::string report_dir = ".";
    std::string given;  // the options exactly as given, for the report
    bool list = false, sandbox = false;
    DWORD case_limit = 600;  // generous: a 32-bit start under emulation takes minutes
};

// Reads the options into `options` (whose kit is the one found beside the kit). For an option it
// cannot use, writes the usage to standard error and returns why, with `options` as far as it got:
// the refusal's report goes where the options so far say.
std::optional<std::string> read_options(int argc, char** argv, kit_options& options);

// The cases --only names, in the table's order, or all; why not when it names one the table does
// not have.
std::optional<std::string> choose_cases(const std::vector<acceptance_case>& all, const std::vector<std::string>& only,
                                        std::vector<acceptance_case>& chosen);

}  // namespace sc::kit
