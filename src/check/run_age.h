// Whether a journal's last run is the one a caller started: it must have started no earlier than
// a file the caller wrote before starting it was last written. A journal may be shared by runs,
// and a run that wrote nothing leaves an older run last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/journal_story.h"

namespace sc::check {

// A journal's time, "2026-12-13T09:30:15.250Z" (UTC, milliseconds), in milliseconds since
// 1601-01-01, the start of Windows file times; nothing for any other form.
std::optional<std::int64_t> journal_time_ms(std::string_view text);

// The other way: milliseconds since 1601-01-01 as a journal writes a time.
std::string journal_time_text(std::int64_t ms);

// Nothing when the story's run started no earlier than `file` was last written (to the
// millisecond, as the journal writes it); else why it cannot count, as a sentence.
std::optional<std::string> age_problem(const run_story& story, const std::string& file);

}  // namespace sc::check
