/*
 * Verifies that the set-numbered copy commands come out byte for byte as expected, that their
 * lengths grow by one only when the set number has two digits, and that eight fixed texts keep
 * their exact sizes.
 */
#include "setcontrol/set_commands.h"

#include <gtest/gtest.h>

namespace sc::setcontrol {
namespace {

struct set_case {
    int k;
    const char* first;
    const char* second;
    const char* saving;
};

TEST(SetCommands, AreTheToolChainsCommandsByteForByte) {
    // Sets 1, 9 and 10 cover both ends of the one-digit range and the first two-digit number.
    const set_case cases[] = {
        {1, "copy c:\\KVRA\\FSM1.TXT  c:\\KVRA\\FSM.TXT", "copy c:\\KVRA\\D1.TXT  c:\\KVRA\\disc-line.dat",
         "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut1.txt"},
        {9, "copy c:\\KVRA\\FSM9.TXT  c:\\KVRA\\FSM.TXT", "copy c:\\KVRA\\D9.TXT  c:\\KVRA\\disc-line.dat",
         "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut9.txt"},
        {10, "copy c:\\KVRA\\FSM10.TXT  c:\\KVRA\\FSM.TXT", "copy c:\\KVRA\\D10.TXT  c:\\KVRA\\disc-line.dat",
         "copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut10.txt"},
    };
    for (const auto& c : cases) {
        // Tags any failure inside the loop with its set number.
        SCOPED_TRACE(c.k);
        EXPECT_EQ(first_staging_command(c.k).view(), c.first);
        EXPECT_EQ(second_staging_command(c.k).view(), c.second);
        EXPECT_EQ(saving_command(c.k).view(), c.saving);
    }
}

TEST(SetCommands, HaveTheLengthsOfOneAndTwoDigitSets) {
    for (int k = 1; k <= 10; ++k) {
        // Only k equal to 10 adds a digit: the first command is 38 characters for sets 1 to 9 and
        // 39 for set 10.
        std::size_t extra = k == 10 ? 1 : 0;
        EXPECT_EQ(first_staging_command(k).length, 38 + extra) << k;
        EXPECT_EQ(second_staging_command(k).length, 42 + extra) << k;
        EXPECT_EQ(saving_command(k).length, 47 + extra) << k;
    }
}

TEST(SetCommands, FixedTextsHaveTheirExactLengths) {
    // Changing any fixed text's length requires updating these counts.
    EXPECT_EQ(control_file.size(), 19u);
    EXPECT_EQ(marker_file.size(), 17u);
    EXPECT_EQ(calculation_program.size(), 17u);
    EXPECT_EQ(final_program.size(), 21u);
    EXPECT_EQ(start_message.size(), 22u);
    EXPECT_EQ(end_message.size(), 23u);
    EXPECT_EQ(abnormal_message.size(), 12u);
    EXPECT_EQ(run_end_message.size(), 26u);
}

}  // namespace
}  // namespace sc::setcontrol
