/*
 * Holds the expected run-time error messages and maps Windows OS errors to the errno value the
 * program must give, then to each statement kind's run-time error number. expected_number builds
 * on expected_error_code, and expected_counts_on_console builds on expected_number, so a changed
 * row moves all three. The header's report builders read the messages with at(), which throws for
 * a number absent here.
 */
#include "shared/reports.h"

#include <vector>

namespace sc::testing {

const std::map<int, std::string> expected_messages = {
    {6100, "number too large for an integer"},
    {6101, "invalid character in a number"},
    {6302, "second radix mark '#' in a number"},
    {6303, "radix outside 2 to 36"},
    {6304, "unknown file status"},
    {6314, "unit number outside -32767 to 32767"},
    {6412, "invalid file name or request"},
    {6413, "file already connected to another unit"},
    {6414, "access denied or file in use"},
    {6415, "file already exists"},
    {6416, "file or folder not found"},
    {6417, "too many open files"},
    {6418, "too many units connected"},
    {6421, "write refused: access denied or file locked"},
    {6422, "disk full"},
    {6500, "read failed"},
    {6501, "end of file"},
    {6502, "repeat count of zero"},
    {6503, "repeat count inside a repeat"},
    {6504, "text or parenthesised value where an integer is expected"},
    {6505, "value longer than 259 characters"},
    {6506, "unit not connected: open it first"},
    {6700, "not enough memory"},
};

// The listed rows are searched before the ranges, and 22 covers the rest: OS error 3 gives 2,
// unlisted 32 falls in 19..36 and gives 13, and 300 gives 22.
int expected_error_code(std::uint32_t os_error) {
    // By error code, the OS errors listed for it one by one.
    struct row {
        int error_code;
        std::vector<std::uint32_t> os_errors;
    };
    // The table is static, so it is built on the first call only.
    static const std::vector<row> rows = {
        {2, {2, 3, 15, 18, 53, 67, 161, 206}},
        {7, {10}},
        {8, {11}},
        {9, {6, 114, 130}},
        {10, {128, 129}},
        {11, {89, 164, 215}},
        {12, {7, 8, 9, 1816}},
        {13, {5, 16, 33, 65, 82, 83, 108, 132, 158, 167}},
        {17, {80, 183}},
        {18, {17}},
        {22, {1, 12, 13, 87, 131}},
        {24, {4}},
        {28, {112}},
        {32, {109}},
        {41, {145}},
    };
    for (const row& r : rows)
        for (std::uint32_t listed : r.os_errors)
            if (listed == os_error) return r.error_code;
    if (os_error >= 19 && os_error <= 36) return 13;   // sharing and lock violations
    if (os_error >= 188 && os_error <= 202) return 8;  // bad executable formats
    return 22;
}

int expected_number(const std::string& statement, std::uint32_t os_error) {
    const int code = expected_error_code(os_error);
    // An errno value without a row here, such as 9, gives 6412.
    if (statement == ": OPEN(") {
        const std::map<int, int> by_code = {{2, 6416}, {12, 6700}, {13, 6414}, {17, 6415},
                                            {22, 6412}, {24, 6417}, {28, 6422}};
        auto found = by_code.find(code);
        return found == by_code.end() ? 6412 : found->second;
    }
    // A read reports 6500 whatever the OS error.
    if (statement == ": READ(") return 6500;
    // Only disk full (code 28) is told apart from other failed writes and closes.
    if (statement == ": WRITE(" || statement == ": CLOSE(") return code == 28 ? 6422 : 6421;
    // Any other statement text, "" included, gives 6700 for code 12 and 6412 otherwise.
    return code == 12 ? 6700 : 6412;
}

bool expected_counts_on_console(std::uint32_t os_error) {
    // Only OS error 112 maps to code 28, so this is true for 5, 33 and 112 alone.
    return os_error == 5 || os_error == 33 || expected_number(": WRITE(", os_error) == 6422;
}

}  // namespace sc::testing
