#include "runners/argument_vector.h"

#include <cstring>

namespace sc::runners {
namespace {

// The next token after `position`: leading separators are skipped, and the token ends at the
// next separator, which is overwritten with a zero. Null when only separators are left.
char* next_token(char*& position, const char* separators) {
    char* start = position + std::strspn(position, separators);
    if (*start == '\0') {
        position = start;
        return nullptr;
    }
    char* end = start + std::strcspn(start, separators);
    if (*end != '\0') *end++ = '\0';
    position = end;
    return start;
}

}  // namespace

bool argument_vector::append(const char* entry) {
    if (count_ + 2 > capacity_) {  // room for the entry and the null end
        runtime::os_buffer<const char*> larger = runtime::allocate_buffer<const char*>(capacity_ + growth);
        if (!larger) return false;
        for (std::size_t i = 0; i < count_; ++i) larger[i] = slots_[i];
        slots_ = std::move(larger);
        capacity_ += growth;
    }
    slots_[count_++] = entry;
    slots_[count_] = nullptr;
    return true;
}

bool split_arguments(char* text, argument_vector& vector) {
    char* position = text;
    char* argument = nullptr;
    if (*text == '"') {
        position = text + 1;
        argument = next_token(position, "\"");
    } else {
        argument = next_token(position, " \t");
    }
    for (; argument; argument = next_token(position, " \t"))
        if (!vector.append(argument)) return false;
    return true;
}

}  // namespace sc::runners
