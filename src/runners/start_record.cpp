/*
 * Keeps a start_record across a search: note_attempt names each file tried, and begin_attempt
 * clears the previous outcome.
 */
#include "runners/start_record.h"

#include <algorithm>
#include <cstring>

namespace sc::runners {

void start_record::note_attempt(std::string_view file) {
    // A longer name is cut to name_capacity bytes, so the copy stays within application.
    application_length = std::min(file.size(), name_capacity);
    std::memcpy(application, file.data(), application_length);
    tried = true;
}

void start_record::begin_attempt() {
    started = false;
    ended = false;
    exit_code = 0;
    failure = {};
    stopped_by = runtime::limit_kind::none;
    kept_out_of_job = false;
}

}  // namespace sc::runners
