// Whole records through the real units on the fake OS: the same statements on the console unit
// and on a file unit, compared byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "recordio/list_write.h"
#include "recordio/record_io_start.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;

// One item of a statement: a text with the length to pass with it, which may differ from the
// text's size, or a 32-bit integer when is_text is false.
struct item {
    bool is_text;
    std::string text;
    std::int32_t value;  // for a text: the length passed with it
};
item text(std::string t) { return item{true, t, static_cast<std::int32_t>(t.size())}; }
// Lets a row pass a length unlike the text's size, such as a negative one, to see how
// list_write_text treats it.
item text_with_length(std::string t, std::int32_t length) { return item{true, std::move(t), length}; }
item number(std::int32_t v) { return item{false, {}, v}; }

// Runs one list-directed output statement: begin on the unit, one call per item in order, then
// end, which ItemsAreCopiedWhenAdded shows is the first step to reach write_file on the console.
void write_statement(std::int32_t unit, const std::vector<item>& items) {
    list_write_begin(unit);
    for (const item& i : items) {
        if (i.is_text)
            list_write_text(i.text.data(), i.value);
        else
            list_write_int32(i.value);
    }
    list_write_end();
}

class list_write_records : public sc::testing::unit_fixture {
protected:
    // A fresh process whose standard input and output are both consoles (one shared console
    // connection) or both files.
    void start_process(bool consoles = false) {
        // The reset comes first so that the stream types set below are the ones in place when
        // start() runs.
        sc::testing::reset_everything();
        if (consoles) {
            fake::os().streams[0].type = platform::file_type::character;
            fake::os().streams[1].type = platform::file_type::character;
        }
        start();
        // Units are set up only after start(), on the process it made.
        init_units();
    }
};

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// What the console shows for records written one after another from the start of a run: the
// first character of each is carriage control, a blank that ends the line before it, if any.
std::string console_bytes(const std::vector<std::string>& records) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Example: records " A" and " B" show as "A\r\nB": the second's control blank becomes the
        // CR LF ending the first, and the last line is left open.
        if (i > 0) out += "\r\n";
        out += records[i].substr(1);
    }
    return out;
}

std::string file_bytes(const std::vector<std::string>& records) {
    std::string out;
    // In a file each whole record, control blank included, ends in CR LF: " A" and " B" give "
    // A\r\n B\r\n".
    for (const std::string& r : records) out += r + "\r\n";
    return out;
}

struct row {
    const char* name;
    std::vector<item> items;
    std::vector<std::string> records;
    std::size_t first_length = 0;  // the length of the first record, where it is a known figure
};

std::vector<row> record_table() {
    std::string hundred;
    // Digits 0 to 9 repeated, so a split can be read off by position.
    for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
    // 22 characters: the first record of "start of set 1" is 1 + 22 + 11 + 3 = 37, the control
    // blank, the text, the integer field and the three blanks.
    const std::string start = "START CALCUALTING SET ";
    const std::string end = "END OF CALCUALTING SET ";
    // The rows show each integer right-justified in 11 characters (1 after ten blanks, 100 after
    // eight), one blank more when it follows an integer, and a record of 80 characters: a
    // 100-character text splits as 79 and 21, and 70 signs plus an 11-character field would pass
    // 80, so the integer starts a new record whose leading blank serves as its control.
    return {
        {"start of set 1", {text(start), number(1), text("   ")}, {" " + start + blanks(10) + "1" + blanks(3)}, 37},
        {"start of set 10", {text(start), number(10), text("   ")}, {" " + start + blanks(9) + "10" + blanks(3)}, 37},
        {"end of set 1", {text(end), number(1), text("    ")}, {" " + end + blanks(10) + "1" + blanks(4)}, 39},
        {"end of set 10", {text(end), number(10), text("    ")}, {" " + end + blanks(9) + "10" + blanks(4)}, 39},
        {"calculation not started", {text("ABNORMAL END")}, {" ABNORMAL END"}, 13},
        {"end of run", {text("END OF SET CONTROL PROGRAM")}, {" END OF SET CONTROL PROGRAM"}, 27},
        {"marker", {text("OK")}, {" OK"}, 3},
        {"set 9", {text(start), number(9), text("   ")}, {" " + start + blanks(10) + "9" + blanks(3)}},
        {"set 99", {text(start), number(99), text("   ")}, {" " + start + blanks(9) + "99" + blanks(3)}},
        {"set 100", {text(start), number(100), text("   ")}, {" " + start + blanks(8) + "100" + blanks(3)}},
        {"100 characters", {text(hundred)}, {" " + hundred.substr(0, 79), " " + hundred.substr(79)}},
        {"text exactly filling the record", {text(hundred.substr(0, 79))}, {" " + hundred.substr(0, 79), " "}},
        {"integer after integer", {number(0), number(-5)}, {" " + blanks(10) + "0" + blanks(10) + "-5"}},
        {"most negative integer", {number(INT_MIN), number(INT_MIN)}, {" -2147483648 -2147483648"}},
        {"integer that does not fit", {text(std::string(70, '=')), number(123)},
         {" " + std::string(70, '='), blanks(8) + "123"}},
        // Moved whole, this field keeps a leading blank so its sign is not taken as carriage control.
        {"most negative integer that does not fit", {text(std::string(70, '=')), number(INT_MIN)},
         {" " + std::string(70, '='), " -2147483648"}},
        {"no items", {}, {" "}},
        {"negative text length", {text_with_length("ignored", -3)}, {" "}},
        {"negative length between texts", {text("A"), text_with_length("ignored", -1), text("B")}, {" AB"}},
    };
}

// Each row runs three times: on the console unit with file-backed standard streams, again with
// console ones, and on unit 15 opened as a new file, which must leave standard output empty.
TEST_F(list_write_records, TheRecordTableOnTheConsoleAndInAFile) {
    for (const row& r : record_table()) {
        SCOPED_TRACE(r.name);
        // Checks the table itself, so a wrong blank count in a row shows here and not as a
        // confusing output mismatch.
        if (r.first_length != 0) {
            EXPECT_EQ(r.records[0].size(), r.first_length);
        }

        for (bool consoles : {false, true}) {
            // A fresh process each time, since console_bytes assumes the records are the first of
            // a run.
            start_process(consoles);
            write_statement(console_output_unit, r.items);
            EXPECT_EQ(standard_output(), console_bytes(r.records)) << "consoles: " << consoles;
        }

        start_process();
        open_unit(15, "C:\\KVRA\\OUT.TXT", "NEW");
        write_statement(15, r.items);
        // The close is needed: file records stay in the buffer until then.
        close_unit(15);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\OUT.TXT"), file_bytes(r.records));
        EXPECT_EQ(standard_output(), "");
    }
}

// Six statements in one run: the empty one shows as a bare CR LF, and the 79 stars fill their
// record, so an extra record of one blank follows them.
TEST_F(list_write_records, ConsoleRecordsOfARun) {
    start_process();
    write_statement(console_output_unit, {text("START CALCUALTING SET "), number(1), text("   ")});
    write_statement(console_output_unit, {text("ABNORMAL END")});
    write_statement(console_output_unit, {text("END OF CALCUALTING SET "), number(1), text("    ")});
    write_statement(console_output_unit, {});
    write_statement(console_output_unit, {text(std::string(79, '*'))});
    write_statement(console_output_unit, {text("END OF SET CONTROL PROGRAM")});
    EXPECT_EQ(standard_output(),
              "START CALCUALTING SET           1   "
              "\r\nABNORMAL END"
              "\r\nEND OF CALCUALTING SET           1    "
              "\r\n"
              "\r\n" + std::string(79, '*') + "\r\n"
              "\r\nEND OF SET CONTROL PROGRAM");
    // The last record's line is still open: its CR LF waits for the next record or the exit.
    EXPECT_TRUE(console_output().pending_line_end());
}

TEST_F(list_write_records, RecordsAccumulateInTheFileUntilClose) {
    start_process();
    open_unit(15, "C:\\KVRA\\LOG.TXT", "NEW");
    write_statement(15, {text("first"), number(1)});
    write_statement(15, {});
    write_statement(15, {number(-2147483647), number(2147483647)});
    close_unit(15);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\LOG.TXT"),
              " first          1\r\n"
              " \r\n"
              " -2147483647  2147483647\r\n");
}

// Changing the text and the integer after adding them must not change what the end step writes.
TEST_F(list_write_records, ItemsAreCopiedWhenAdded) {
    start_process();
    char text_item[] = "ABC";
    std::int32_t value = 7;
    list_write_begin(console_output_unit);
    list_write_text(text_item, 3);
    list_write_int32(value);
    text_item[0] = 'X';
    value = 8;
    EXPECT_EQ(fake::count_calls("write_file"), 0);  // nothing before the end step
    list_write_end();
    EXPECT_EQ(standard_output(), "ABC          7");
}

}  // namespace

namespace {

// A null pointer with length 5 and a length of 0 both add no characters, so only A and C reach the
// console.
TEST_F(list_write_records, ATextWithoutCharactersIsEmpty) {
    start_process();
    list_write_begin(console_output_unit);
    list_write_text("A", 1);
    list_write_text(nullptr, 5);
    list_write_text("B", 0);
    list_write_text("C", 1);
    list_write_end();
    EXPECT_EQ(standard_output(), "AC");
}

}  // namespace
