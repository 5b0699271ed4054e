// [sign] digits, or [sign] [base] # digits.
#include "recordio/list_read_integer.h"

#include "recordio/error_numbers.h"
#include "recordio/unit_connection.h"

namespace sc::recordio {
namespace {

using runtime::error;

constexpr std::uint64_t largest_positive = 2147483647u;
constexpr std::uint64_t largest_unsigned = 4294967295u;

// The value of a digit in bases up to 36, or 36 for a character that is no digit at all.
unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10u;
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10u;
    return 36u;
}

std::int32_t signed_result(std::uint64_t magnitude, bool negative) {
    // Taken as 32 bits: 16#FFFFFFFF is -1, and -16#80000000 wraps to the smallest value.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

// The digits after "#". The base has been checked.
error convert_based(std::string_view digits, unsigned base, bool negative, std::int32_t& value) {
    // Base 10 keeps the decimal limit; every other base fills all 32 bits.
    const std::uint64_t limit = base == 10 ? largest_positive : largest_unsigned;
    std::uint64_t magnitude = 0;
    for (char c : digits) {
        if (c == '#') return error::run_time(rte::second_radix_mark);
        unsigned d = digit_value(c);
        if (d >= base) return error::run_time(rte::bad_number_character);
        magnitude = magnitude * base + d;
        if (magnitude > limit) return error::run_time(rte::number_too_large);
    }
    value = signed_result(magnitude, negative);
    return {};
}

}  // namespace

error convert_integer(std::string_view text, std::int32_t& value) {
    // The one value whose magnitude lies beyond the positive range.
    if (text == "-2147483648") {
        value = INT32_MIN;
        return {};
    }

    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }

    // Decimal digits: the number itself, or the base when a "#" follows.
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10u + static_cast<unsigned>(c - '0');
            if (magnitude > largest_positive) return error::run_time(rte::number_too_large);
        } else if (c == '#') {
            unsigned base = magnitude == 0 ? 16u : static_cast<unsigned>(magnitude);
            if (base < 2 || base > 36) return error::run_time(rte::bad_radix);
            return convert_based(text.substr(i + 1), base, negative, value);
        } else if (c == ctrl_z) {
            break;  // an end-of-file mark left in the text ends a decimal number
        } else {
            return error::run_time(rte::bad_number_character);
        }
    }
    value = signed_result(magnitude, negative);
    return {};
}

}  // namespace sc::recordio
