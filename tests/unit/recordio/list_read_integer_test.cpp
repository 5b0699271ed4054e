// The integer conversion of list-directed values, as one table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "recordio/list_read_integer.h"

namespace {

// The conversion as a result pair: the value, and the run-time error number or 0.
struct converted {
    std::int32_t value = 0;
    int error = 0;
};
converted convert(const std::string& text) {
    converted r;
    r.error = sc::recordio::convert_integer(text, r.value).run_time_number;
    return r;
}

struct conversion_case {
    std::string text;
    std::int32_t value;  // when error is 0
    int error;
};

const conversion_case cases[] = {
    // decimal
    {"0", 0, 0},
    {"7", 7, 0},
    {"+3", 3, 0},
    {"-1", -1, 0},
    {"007", 7, 0},
    {"2147483647", 2147483647, 0},
    {"+2147483647", 2147483647, 0},
    {"-2147483647", -2147483647, 0},
    {"-2147483648", INT32_MIN, 0},
    {"2147483648", 0, 6100},
    {"+2147483648", 0, 6100},
    {"-02147483648", 0, 6100},  // only the exact text reaches the smallest value
    {"99999999999999999999", 0, 6100},
    // bare signs and empty parts give 0
    {"", 0, 0},
    {"+", 0, 0},
    {"-", 0, 0},
    {"#", 0, 0},
    {"-#", 0, 0},
    {"16#", 0, 0},
    {"2#", 0, 0},
    // characters that cannot belong to a number
    {"3.0", 0, 6101},
    {"3.5", 0, 6101},
    {"1e2", 0, 6101},
    {"1-", 0, 6101},
    {"+-3", 0, 6101},
    {"--3", 0, 6101},
    {" 3", 0, 6101},
    {"3=", 0, 6101},
    {"\x80", 0, 6101},
    {std::string("1\0", 2), 0, 6101},
    // Ctrl-Z ends a decimal number; what follows it is ignored
    {"1\x1A", 1, 0},
    {"12\x1Axyz.#", 12, 0},
    {"-5\x1A", -5, 0},
    {"\x1A", 0, 0},
    {"-2147483648\x1A", 0, 6100},
    // base form
    {"#A", 10, 0},
    {"#a", 10, 0},
    {"0#ff", 255, 0},
    {"00#10", 16, 0},
    {"16#FF", 255, 0},
    {"-16#FF", -255, 0},
    {"+16#ff", 255, 0},
    {"2#1010", 10, 0},
    {"8#777", 511, 0},
    {"36#Zz", 35 * 36 + 35, 0},
    {"16#7FFFFFFF", 2147483647, 0},
    {"16#80000000", INT32_MIN, 0},
    {"16#FFFFFFFF", -1, 0},
    {"-16#FFFFFFFF", 1, 0},
    {"-16#80000000", INT32_MIN, 0},
    {"2#11111111111111111111111111111111", -1, 0},
    {"16#100000000", 0, 6100},
    {"2#100000000000000000000000000000000", 0, 6100},
    {"10#2147483647", 2147483647, 0},
    {"10#2147483648", 0, 6100},
    {"-10#2147483648", 0, 6100},
    {"10#4294967295", 0, 6100},
    {"9#12", 11, 0},
    // bad bases
    {"1#0", 0, 6303},
    {"1#", 0, 6303},
    {"37#1", 0, 6303},
    {"99#1", 0, 6303},
    {"99999999999#1", 0, 6100},  // the base itself is beyond the 32-bit range
    // digits not of the base, and a second "#"
    {"#G", 0, 6101},
    {"2#12", 0, 6101},
    {"10#A", 0, 6101},
    {"16#1.0", 0, 6101},
    {"16#-1", 0, 6101},
    {"16#F\x1A", 0, 6101},  // Ctrl-Z ends decimal numbers only
    {"16#1#", 0, 6302},
    {"##", 0, 6302},
    {"16#1#2", 0, 6302},
    {"3.#5", 0, 6101},
};

TEST(ListReadInteger, ConvertsEveryFormOfTheTable) {
    for (const auto& c : cases) {
        auto r = convert(c.text);
        EXPECT_EQ(r.error, c.error) << "text \"" << c.text << "\"";
        if (c.error == 0) {
            EXPECT_EQ(r.value, c.value) << "text \"" << c.text << "\"";
        }
    }
}

TEST(ListReadInteger, EveryByteOutsideDigitsSignsAndHashIsRejectedInDecimals) {
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        std::string text = std::string("1") + c;
        auto r = convert(text);
        if (c >= '0' && c <= '9') {
            EXPECT_EQ(r.error, 0);
            EXPECT_EQ(r.value, 10 + (c - '0'));
        } else if (c == '#') {
            EXPECT_EQ(r.error, 6303) << b;  // base 1
        } else if (c == 0x1A) {
            EXPECT_EQ(r.error, 0);
            EXPECT_EQ(r.value, 1);
        } else {
            EXPECT_EQ(r.error, 6101) << "byte " << b;
        }
    }
}

}  // namespace
