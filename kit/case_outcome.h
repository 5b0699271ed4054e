// What one run of a case came to: skipped, passed, or failed with what differed; and whether the
// system failed a start in it, so that it runs once more.
#pragma once

#include <string>
#include <vector>

#include "cases.h"

namespace sc::kit {

// One thing a case compares: what it expects, byte for byte, and what the run gave.
struct comparison {
    std::string what, expected, actual;
};

struct case_outcome {
    bool skipped = false;
    bool passed = false;
    bool hit_limit = false;
    bool kit_start_failed = false;  // the kit's own start of the program under test failed
    // For a failed case: processes that ran in the case's job, against the starts the stand-ins
    // logged. A program that the controller started but that ended before its first line (a
    // start the system failed) shows here, and not in the controller's output.
    unsigned long processes = 0, starts_logged = 0;
    // The run journal the controller kept, when the case ran with one: its own account of each
    // step (whether a program started, its exit code), for the report of a failed case.
    std::string journal;
    std::string trouble;  // the kit could not run the case as laid out
    std::vector<comparison> differences;

    // A start the system failed (Wine fails one now and then on a loaded machine, with its
    // internal error 1359): the kit's own start of the program under test, or a child the case
    // expects missing from the stand-ins' log while the case's job ran a process beyond the
    // controller and the starts logged, a program that ended before its first line. Not the
    // controller's doing, so the case runs once more; a controller that breaks its children's
    // starts fails the second run too.
    bool start_failed_by_system(const acceptance_case& c) const {
        if (kit_start_failed) return true;
        return !skipped && !passed && !hit_limit && trouble.empty() && starts_logged < c.children.size() &&
               processes > starts_logged + 1;
    }
};

}  // namespace sc::kit
