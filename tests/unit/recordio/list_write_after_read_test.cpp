// A file unit that was opened on an existing file, and perhaps read, is written from where its
// reads got to; the rest of the file is cut.
#include <string>

#include "recordio/list_read.h"
#include "recordio/list_write.h"
#include "recordio/record_io_start.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;

// Writes on a unit that an open connected to an existing file. init_units gives each test an empty
// unit table after the base fixture's set-up.
class list_write_after_read : public sc::testing::unit_fixture {
protected:
    void SetUp() override {
        unit_fixture::SetUp();
        init_units();
    }

    // Reads `count` integers in one statement. list_read_end then leaves the unit at the start of
    // the line after the last value used, and a later write begins there.
    static void read_values(int u, int count) {
        std::int32_t value = 0;
        list_read_begin(u);
        for (int i = 0; i < count; ++i) list_read_int32(&value);
        list_read_end();
    }

    static void write_ok(int u) {
        list_write_begin(u);
        list_write_text("OK", 2);
        list_write_end();
    }
};

TEST_F(list_write_after_read, WritingContinuesWhereTheReadsStopped) {
    struct row {
        const char* name;
        std::string before;
        int values_read;  // -1: no read statement at all
        std::string after;
    };
    // Each write_ok record is a blank, OK and CR LF. The check appends the second one. A line
    // ended by LF alone keeps its LF. When the reads stop inside a last line that has no line end,
    // writing continues on that line: "3 1" becomes "3 1 OK\r\n".
    const row rows[] = {
        {"never read", "1\r\n2\r\n", -1, " OK\r\n"},
        {"first line read", "1\r\n2\r\n3\r\n", 1, "1\r\n OK\r\n"},
        {"first line read, last line without line end", "1\r\n2 3", 1, "1\r\n OK\r\n"},
        {"first line read, last line ends in LF", "1\n2\n", 1, "1\n OK\r\n"},
        {"first line read, the rest ends in a blank", "1\r\n2 ", 1, "1\r\n OK\r\n"},
        {"read to the end without line end", "3 1", 2, "3 1 OK\r\n"},
        {"read to the end with line end", "3 1\r\n", 2, "3 1\r\n OK\r\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts over with a fresh fake OS, runtime start and unit table, so the same
        // file path begins empty every time.
        sc::testing::reset_everything();
        start();
        init_units();
        fake::add_file("C:\\KVRA\\DATA.TXT", r.before);
        open_unit(3, "C:\\KVRA\\DATA.TXT");
        if (r.values_read >= 0) read_values(3, r.values_read);
        write_ok(3);
        write_ok(3);
        close_unit(3);
        EXPECT_EQ(fake::file_bytes("C:\\KVRA\\DATA.TXT"), r.after + " OK\r\n");
        EXPECT_EQ(standard_error(), "");
    }
}

TEST_F(list_write_after_read, AFileOpenedForReadingOnlyRefusesTheWrite) {
    fake::add_file("C:\\KVRA\\DATA.TXT", "1\r\n");
    // The fake OS refuses write access to this file with error 5. open_unit still connects the
    // unit, and the refusal shows only when write_ok writes.
    fake::os().refusals[fake::normalise("C:\\KVRA\\DATA.TXT")] = {platform::access_write, 5};
    open_unit(3, "C:\\KVRA\\DATA.TXT");
    EXPECT_EQ(exit_status_of([] { write_ok(3); }), 1u);
    EXPECT_EQ(standard_error(),
              "\r\nrun-time error F6421: WRITE(C:\\KVRA\\DATA.TXT)\r\n- write refused: access denied or file locked\r\n");
    // The refused write leaves every byte of the file as it was, and nothing after the read
    // position is cut.
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\DATA.TXT"), "1\r\n");
}

}  // namespace
