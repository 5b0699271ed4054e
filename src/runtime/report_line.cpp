/*
 * Appends text and numbers into a 1024-byte line, cutting at the end instead of failing, and then
 * hands it to write_or_drop on the report handle.
 */
#include "runtime/report_line.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/descriptor_table.h"
#include "runtime/raw_write.h"

namespace sc::runtime {

report_line& report_line::operator<<(std::string_view text) {
    // Bytes past the 1024th are dropped, and once the line is full later appends add nothing.
    const std::size_t n = std::min(text.size(), sizeof text_ - length_);
    std::memcpy(text_ + length_, text.data(), n);
    length_ += n;
    return *this;
}

report_line& report_line::operator<<(std::uint32_t number) {
    char digits[12];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void report_line::write() const { write_or_drop(report_handle(), text()); }

}  // namespace sc::runtime
