// Texts to working strings, the splitting of the argument string, and the growth of the vector.
#include <string>
#include <vector>

#include "runners/argument_vector.h"
#include "runners/text_string.h"
#include "support/process_test.h"

namespace {

using namespace sc;

class ArgumentVector : public sc::testing::ProcessTest {};

// Only trailing blanks are cut: leading blanks stay, a tab stays even with blanks after it ("-s\t
// " gives "-s\t"), and a zero byte ends the text, so "ab\0cd  " gives "ab" and whatever follows
// the zero never counts.
TEST_F(ArgumentVector, TextToStringCutsTrailingBlanksOnlyAndStopsAtAZero) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   ", ""},
        {"-s", "-s"},
        {"-s   ", "-s"},
        {"  -s", "  -s"},
        {"-s\t", "-s\t"},
        {"-s\t  ", "-s\t"},
        {std::string("ab\0cd  ", 7), "ab"},
        {std::string("\0   ", 4), ""},
    };
    for (const auto& [text, expected] : cases) {
        // The result is tested for null before get(), because a null result is how the conversion
        // reports that it could not get storage.
        auto s = runners::text_to_string(text);
        ASSERT_TRUE(s);
        EXPECT_EQ(std::string(s.get()), expected) << "[" << text << "]";
    }
    // A text with no data at all, as an empty view gives it.
    EXPECT_EQ(std::string(runners::text_to_string(std::string_view{}).get()), "");
    // The removal never looks before the text: a view into a longer buffer of blanks.
    std::string around = "  x  ";
    // substr(3) of "  x  " leaves only the last two blanks, so the result is empty; the trimming
    // must stop at the view's own first byte and never reach the "x" before it.
    EXPECT_EQ(std::string(runners::text_to_string(std::string_view(around).substr(3)).get()), "");
}

TEST_F(ArgumentVector, TextToStringWithoutMemoryIsNull) {
    // With no allocations left, the conversion yields null rather than a partial string.
    fake::os().allocations_left = 0;
    EXPECT_FALSE(runners::text_to_string("abc"));
}

// Helper that seeds the vector with "PROG", splits the text after it and reads entries up to the
// null end; matching the count with size() checks that the null sits right after the last entry.
std::vector<std::string> split(std::string text) {
    runners::argument_vector vector;
    EXPECT_TRUE(vector.append("PROG"));
    EXPECT_TRUE(runners::split_arguments(text.data(), vector));
    std::vector<std::string> out;
    for (const char* const* e = vector.entries(); *e; ++e) out.emplace_back(*e);
    EXPECT_EQ(out.size(), vector.size());
    return out;
}

TEST_F(ArgumentVector, SplittingFollowsTheBlankTabAndFirstQuoteRules) {
    using list = std::vector<std::string>;
    const std::pair<std::string, list> cases[] = {
        {"", {"PROG"}},
        {" \t  ", {"PROG"}},
        {"-s", {"PROG", "-s"}},
        {"  -s", {"PROG", "-s"}},
        {"a\tb  c", {"PROG", "a", "b", "c"}},
        {"\"a b\" c", {"PROG", "a b", "c"}},
        {"\"a b", {"PROG", "a b"}},
        {"\"\"\"a b\"c d", {"PROG", "a b", "c", "d"}},
        {"\"\"", {"PROG"}},
        {"\"", {"PROG"}},
        {"\"a\"", {"PROG", "a"}},
        // Quotes count only at the very start; later they are ordinary characters.
        {" \"a b\"", {"PROG", "\"a", "b\""}},
        {"x \"a b\"", {"PROG", "x", "\"a", "b\""}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(split(text), expected) << "[" << text << "]";
}

// Capacity includes the null end. The first append takes 20 slots, and 19 entries plus the null
// fill them. The 20th entry needs 21 slots, so capacity becomes 40. After 100 more entries there
// are 120, needing 121 slots, so capacity becomes 140.
TEST_F(ArgumentVector, StorageGrowsTwentyEntriesAtATime) {
    runners::argument_vector vector;
    EXPECT_EQ(vector.capacity(), 0u);
    ASSERT_TRUE(vector.append("p"));
    EXPECT_EQ(vector.capacity(), 20u);
    for (int i = 1; i < 19; ++i) ASSERT_TRUE(vector.append("a"));
    EXPECT_EQ(vector.capacity(), 20u);  // 19 entries and the null end
    ASSERT_TRUE(vector.append("b"));
    EXPECT_EQ(vector.capacity(), 40u);
    std::string many;
    for (int i = 0; i < 100; ++i) many += std::to_string(i) + " ";
    ASSERT_TRUE(runners::split_arguments(many.data(), vector));
    EXPECT_EQ(vector.size(), 120u);
    EXPECT_EQ(vector.capacity(), 140u);
    EXPECT_EQ(std::string(vector.entries()[119]), "99");
    EXPECT_EQ(vector.entries()[120], nullptr);
}

// When growth fails, append returns false and leaves the 19 entries and their null end in place,
// so entries() still reads as a complete list.
TEST_F(ArgumentVector, GrowthWithoutMemoryFailsAndKeepsWhatIsThere) {
    runners::argument_vector vector;
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(vector.append("a"));
    fake::os().allocations_left = 0;
    EXPECT_FALSE(vector.append("b"));
    EXPECT_EQ(vector.size(), 19u);
    EXPECT_EQ(vector.entries()[19], nullptr);
}

}  // namespace
