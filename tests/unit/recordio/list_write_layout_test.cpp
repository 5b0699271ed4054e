// The record layout as plain logic: items in, records out, through a collecting sink.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "recordio/list_write_layout.h"

namespace {

using namespace sc::recordio;
using sc::runtime::error;

// Wraps a run-time error number as the error value a sink returns.
error failure_number(int number) { return error::run_time(number); }

// Collects each record as a string; can fail the nth put or record end.
class collecting_sink : public record_sink {
public:
    // The finished records, one string for each successful end_record.
    std::vector<std::string> records;
    // Characters of the record still open. lay_out requires this to be empty once the statement is
    // laid out.
    std::string current;
    int puts = 0;
    // The 1-based call number that fails. 0 never matches, because the counter is incremented to
    // at least 1 before the compare.
    int fail_put_at = 0;
    int fail_end_at = 0;
    int ends = 0;

    // Appends `blanks` spaces and then the characters, so padding and text reach the record in one
    // call.
    error put(int blanks, std::string_view chars) override {
        if (++puts == fail_put_at) return failure_number(6422);
        current.append(static_cast<std::size_t>(blanks), ' ');
        current.append(chars);
        return {};
    }
    error end_record() override {
        // A failed end leaves both current and records untouched.
        if (++ends == fail_end_at) return failure_number(6421);
        records.push_back(current);
        current.clear();
        return {};
    }
};

// An item of a statement as the tests write it down.
struct test_item {
    bool is_text;
    std::string text;
    std::int32_t value;
};
test_item text(std::string t) { return test_item{true, std::move(t), 0}; }
test_item number(std::int32_t v) { return test_item{false, {}, v}; }

// ASSERT_TRUE in a void helper returns only from queue, so its caller goes on even after an item
// could not be added.
void queue(list_write_statement& s, const std::vector<test_item>& items) {
    for (const test_item& i : items) {
        bool added = i.is_text ? s.items.add_text(i.text.data(), static_cast<std::int32_t>(i.text.size()))
                               : s.items.add_integer(i.value);
        ASSERT_TRUE(added);
    }
}

// Lays out one statement and returns its records. Every record must have been ended, so characters
// left over fail the test.
std::vector<std::string> lay_out(const std::vector<test_item>& items) {
    list_write_statement s;
    queue(s, items);
    collecting_sink sink;
    EXPECT_FALSE(lay_out_statement(s, sink));
    EXPECT_TRUE(sink.current.empty()) << "characters left after the last record end";
    return sink.records;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(ListWriteLayout, IntegerDigits) {
    struct row {
        std::int32_t value;
        const char* digits;
    };
    const row rows[] = {
        {0, "0"},          {7, "7"},           {-5, "-5"},          {10, "10"},
        {100, "100"},      {-100, "-100"},     {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    // Negative values get a leading '-', and INT_MIN comes out as all 11 characters.
    for (const row& r : rows) EXPECT_EQ(integer_digits(r.value).view(), r.digits) << r.value;
}

TEST(ListWriteLayout, RecordsOfEachItemMix) {
    const std::string hundred = [] {
        std::string t;
        for (int i = 0; i < 100; ++i) t += static_cast<char>('A' + i % 26);
        return t;
    }();
    const std::string seventy_nine(79, 'x');
    struct row {
        const char* name;
        std::vector<test_item> items;
        std::vector<std::string> records;
    };
    // Every record starts with a blank and holds at most 79 more characters, so 100 characters of
    // text go out as 79 and 21. Texts join without a blank. An integer's field is 11 columns,
    // right-justified, with one more blank before it when an integer precedes it, so a run of
    // integers takes 11 columns and then 12 each. A text that ends exactly at the record's end
    // opens a new record, which stays a lone blank if nothing follows.
    const std::vector<row> rows = {
        {"no items", {}, {" "}},
        {"empty text", {text("")}, {" "}},
        {"text", {text("OK")}, {" OK"}},
        {"two texts join without a blank", {text("AB"), text("CD")}, {" ABCD"}},
        {"integer first", {number(1)}, {" " + blanks(10) + "1"}},
        {"integer after integer", {number(1), number(-5)}, {" " + blanks(10) + "1" + blanks(10) + "-5"}},
        {"text after integer", {number(0), text("x")}, {" " + blanks(10) + "0x"}},
        {"most negative fills its field", {text("V"), number(INT_MIN)}, {" V-2147483648"}},
        {"100 characters", {text(hundred)}, {" " + hundred.substr(0, 79), " " + hundred.substr(79)}},
        {"text fills the record exactly", {text(seventy_nine)}, {" " + seventy_nine, " "}},
        {"integer after an exactly full text", {text(seventy_nine), number(5)}, {" " + seventy_nine, " " + blanks(10) + "5"}},
        // 70 columns taken: 9 left, an 11-column field does not fit and moves whole.
        {"integer that does not fit", {text(std::string(70, 'a')), number(42)},
         {" " + std::string(70, 'a'), blanks(9) + "42"}},
        // 68 left after the first field; 68 - 12 * 5 = 8 left, the sixth field moves.
        {"integers that fill the record", {number(1), number(2), number(3), number(4), number(5), number(6), number(7)},
         {" " + blanks(10) + "1" + blanks(11) + "2" + blanks(11) + "3" + blanks(11) + "4" + blanks(11) + "5" + blanks(11) + "6",
          blanks(11) + "7"}},
        // Exactly as many columns left as the field is wide: still moves.
        {"integer as wide as the columns left", {text(std::string(68, 'b')), number(3)},
         {" " + std::string(68, 'b'), blanks(10) + "3"}},
        {"integer one narrower than the columns left", {text(std::string(67, 'b')), number(3)},
         {" " + std::string(67, 'b') + blanks(10) + "3"}},
        {"moved most negative keeps its sign", {text(std::string(70, 'c')), number(INT_MIN)},
         {" " + std::string(70, 'c'), " -2147483648"}},
        {"text split after an integer", {number(9), text(std::string(80, 'd'))},
         {" " + blanks(10) + "9" + std::string(68, 'd'), " " + std::string(12, 'd')}},
    };
    for (const row& r : rows) EXPECT_EQ(lay_out(r.items), r.records) << r.name;
}

// Texts of 0 to 12 characters are mixed with integers from -2000000 to 1900117 (i * 100003 -
// 2000000 for i from 0 to 39), so fields land at many offsets. Each record must still fit in 80
// columns and begin with a blank.
TEST(ListWriteLayout, NoRecordIsLongerThanEightyCharacters) {
    std::vector<test_item> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(text(std::string(static_cast<std::size_t>(i % 13), 't')));
        items.push_back(number(i * 100003 - 2000000));
    }
    for (const std::string& r : lay_out(items)) {
        EXPECT_LE(r.size(), 80u) << r;
        EXPECT_EQ(r[0], ' ') << r;
    }
}

TEST(ListWriteLayout, AFailureStopsTheLayout) {
    list_write_statement s;
    queue(s, {text(std::string(100, 'z')), number(1)});
    collecting_sink sink;
    // The 100 z's need two records. With the first end_record failing, the layout stops after one
    // put and returns the sink's error number unchanged.
    sink.fail_end_at = 1;
    error f = lay_out_statement(s, sink);
    EXPECT_EQ(f.run_time_number, 6421);
    EXPECT_EQ(sink.puts, 1);
    EXPECT_TRUE(sink.records.empty());

    collecting_sink second;
    // The first record of a blank and 79 z's is ended. The put that starts the second record then
    // fails, and no further record is ended.
    second.fail_put_at = 2;
    f = lay_out_statement(s, second);
    EXPECT_EQ(f.run_time_number, 6422);
    EXPECT_EQ(second.records, std::vector<std::string>{" " + std::string(79, 'z')});
    EXPECT_EQ(second.ends, 1);
}

}  // namespace
