// The argument vector of a program start: entry 0 is the program string as the caller gave it,
// then the arguments, then a null end. Storage grows 20 entries at a time, so any number fits.
#pragma once

#include <cstddef>

#include "runtime/work_memory.h"

namespace sc::runners {

class argument_vector {
public:
    static constexpr std::size_t growth = 20;

    // Appends an entry (not copied: it must outlive the vector). False when no memory.
    bool append(const char* entry);
    // The entries followed by a null end; null while nothing has been appended.
    const char* const* entries() const { return slots_.get(); }
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return capacity_; }

private:
    runtime::os_buffer<const char*> slots_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

// Splits `text` into arguments and appends them to `vector`. The text is cut in place: each
// argument ends with a zero written over the separator that ended it. If the text begins with a
// double quote, the first argument runs to the next double quote, blanks included; every other
// argument is separated by blanks and tabs, and a double quote inside it is an ordinary
// character. False when the vector cannot grow.
bool split_arguments(char* text, argument_vector& vector);

}  // namespace sc::runners
