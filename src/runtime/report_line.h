// A line for standard error put together in place and written by one write: the stop lines of
// strict mode and of the time limits, and the controller's refusals. Its parts are constants,
// names and paths of bounded length and numbers, so it never needs memory and always fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sc::runtime {

class report_line {
public:
    report_line& operator<<(std::string_view text);
    report_line& operator<<(std::uint32_t number);
    std::string_view text() const { return {text_, length_}; }
    // Writes the line to the report handle (standard error); a failed write changes nothing.
    void write() const;

private:
    char text_[1024];
    std::size_t length_ = 0;
};

}  // namespace sc::runtime
