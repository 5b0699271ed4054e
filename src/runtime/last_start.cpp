/*
 * Each start attempt wipes the earlier outcome before noting the name.
 */
#include "runtime/last_start.h"

#include <algorithm>
#include <cstring>

namespace sc::runtime {

void forget_last_start() { last_start() = start_record{}; }

void note_start_attempt(std::string_view application) {
    start_record& r = last_start();
    r = start_record{};
    // Longer names keep their first 260 bytes.
    r.application_length = std::min(application.size(), start_record::name_capacity);
    std::memcpy(r.application, application.data(), r.application_length);
    r.tried = true;
}

}  // namespace sc::runtime
