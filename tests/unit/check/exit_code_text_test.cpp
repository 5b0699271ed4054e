// How the check writes exit codes: the product's table of names against the tests' own copy,
// written out here and never read from the product, over every code a name could be on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "check/exit_code_text.h"

namespace sc::check {
namespace {

struct expected_name {
    std::uint32_t code;
    std::string_view name;
};

constexpr expected_name expected_names[] = {
    {0xC0000005, "access violation"},
    {0xC0000006, "in-page error"},
    {0xC0000008, "invalid handle"},
    {0xC0000017, "no memory"},
    {0xC000001D, "illegal instruction"},
    {0xC0000025, "noncontinuable exception"},
    {0xC0000026, "invalid disposition"},
    {0xC000007B, "invalid image format"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008D, "float denormal operand"},
    {0xC000008E, "float divide by zero"},
    {0xC000008F, "float inexact result"},
    {0xC0000090, "float invalid operation"},
    {0xC0000091, "float overflow"},
    {0xC0000092, "float stack check"},
    {0xC0000093, "float underflow"},
    {0xC0000094, "integer divide by zero"},
    {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC0000135, "DLL not found"},
    {0xC0000139, "entry point not found"},
    {0xC000013A, "Ctrl+C or Ctrl+Break"},
    {0xC0000142, "DLL initialization failed"},
    {0xC0000374, "heap corruption"},
    {0xC0000409, "stack buffer overrun"},
    {0xC0000417, "invalid C run-time parameter"},
    {0xC0000420, "assertion failure"},
    {0xE06D7363, "C++ exception"},
};

std::string_view expected_name_of(std::int64_t code) {
    for (const expected_name& e : expected_names)
        if (e.code == code) return e.name;
    return {};
}

// The text the copy gives: decimal, and from 0xC0000000 the hexadecimal and the name.
std::string expected_text(std::int64_t code) {
    std::string text = std::to_string(code);
    if (code < 0xC0000000 || code > 0xFFFFFFFF) return text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08llX", static_cast<unsigned long long>(code));
    text += " (" + std::string(hex);
    if (!expected_name_of(code).empty()) text += ", " + std::string(expected_name_of(code));
    return text + ")";
}

TEST(ExitCodeText, TheTableIsTheTestsOwnCopyRowByRow) {
    ASSERT_EQ(std::size(exit_code_names), std::size(expected_names));
    for (std::size_t i = 0; i < std::size(expected_names); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exit_code_names[i].code, expected_names[i].code);
        EXPECT_EQ(exit_code_names[i].name, expected_names[i].name);
    }
}

// The name of every code from 0xC0000000 to 0xC00FFFFF (where all the NT status names but one
// lie), and of every code within 256 of a row of either table, the edges of the 32-bit range and
// a stride of primes over all of it, with its text: a name added, dropped or moved on one side
// fails here.
TEST(ExitCodeText, EveryCodeReadsAsTheCopySays) {
    auto expect_text = [](std::int64_t code) {
        ASSERT_EQ(name_of_exit_code(code), expected_name_of(code)) << code;
        ASSERT_EQ(exit_code_text(code), expected_text(code)) << code;
    };
    for (std::int64_t code = 0xC0000000; code <= 0xC00FFFFF; ++code)
        ASSERT_EQ(name_of_exit_code(code), expected_name_of(code)) << code;
    for (const exit_code_name& row : exit_code_names)
        for (std::int64_t code = std::int64_t{row.code} - 256; code <= std::int64_t{row.code} + 256; ++code) expect_text(code);
    for (const expected_name& row : expected_names)
        for (std::int64_t code = std::int64_t{row.code} - 256; code <= std::int64_t{row.code} + 256; ++code) expect_text(code);
    for (std::int64_t code = 0; code <= 0xFFFFFFFF; code += 65521) expect_text(code);
    for (std::int64_t code : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{65535}, std::int64_t{0xBFFFFFFF},
                              std::int64_t{0xC0000000}, std::int64_t{0xFFFFFFFF}, std::int64_t{0x100000000}})
        expect_text(code);
}

// The texts themselves, written out, so that the copy's way of making them is checked too.
TEST(ExitCodeText, TextsAsAnOperatorReadsThem) {
    EXPECT_EQ(exit_code_text(0), "0");
    EXPECT_EQ(exit_code_text(65535), "65535");
    EXPECT_EQ(exit_code_text(3221225471), "3221225471");
    EXPECT_EQ(exit_code_text(3221225472), "3221225472 (0xC0000000)");
    EXPECT_EQ(exit_code_text(3221225477), "3221225477 (0xC0000005, access violation)");
    EXPECT_EQ(exit_code_text(3221225786), "3221225786 (0xC000013A, Ctrl+C or Ctrl+Break)");
    EXPECT_EQ(exit_code_text(3221226505), "3221226505 (0xC0000409, stack buffer overrun)");
    EXPECT_EQ(exit_code_text(4294967295), "4294967295 (0xFFFFFFFF)");
    EXPECT_EQ(exit_code_text(4294967296), "4294967296");
    EXPECT_EQ(exit_code_text(-1), "-1");
}

}  // namespace
}  // namespace sc::check
