// Reading a controller journal after a run: one line per set saying what happened to it, then
// the verdict, whose number is the exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/journal_story.h"
#include "check/verdicts.h"

namespace sc::check {

// The lines for the story: one per set (sets never reached folded into one line per run of
// them), then "verdict N: ..." naming the sets concerned and the run (its start time and process
// id); each without its line end. `too_old`, when given, is why the run is not the one asked
// about: results suspect, whatever the run did.
std::vector<std::string> journal_lines(const run_story& story, verdict& result,
                                       const std::optional<std::string>& too_old = std::nullopt);

// Reads the journal file `name`, writes its lines to standard output and returns the verdict's
// number. A journal that cannot be read records no end: results suspect. With `newer_than` (a
// file's name), a last run that started before that file was last written is results suspect.
int check_journal(const std::string& name, const std::string& newer_than = {});

}  // namespace sc::check
