// Reading a controller journal after a run: one line per set saying what happened to it, then
// the verdict, whose number is the exit status.
#pragma once

#include <string>
#include <string_view>

#include "check/journal_story.h"
#include "check/verdicts.h"

namespace sc::check {

// The lines for the story: one per set (sets never reached folded into one line per run of
// them), then "verdict N: ..." naming the sets concerned; each without its line end.
std::vector<std::string> journal_lines(const run_story& story, verdict& result);

// Reads the journal file `name`, writes its lines to standard output and returns the verdict's
// number. A journal that cannot be read records no end: results suspect.
int check_journal(const std::string& name);

}  // namespace sc::check
