// Connecting a unit to a file: status keywords, the name, the three access attempts, the errors.
#include "recordio/connection_lookup.h"
#include "recordio/error_numbers.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;
using OpenUnit = sc::testing::unit_fixture;

// Paths on the fake OS, whose C:\KVRA folder these tests expect to be there.
const std::string control = "C:\\KVRA\\CONTROL.TXT";
const std::string flag = "C:\\KVRA\\FLAG1.TXT";

// Expected report for a failed open: the number, OPEN and the name as given, then the message.
std::string report(int number, const std::string& name, const std::string& message) {
    return "\r\nrun-time error F" + std::to_string(number) + ": OPEN(" + name + ")\r\n- " + message + "\r\n";
}

// Keywords match without regard to case and may be followed only by blanks; leading blanks, tabs,
// extra characters, an embedded zero byte and the empty text do not match.
TEST_F(OpenUnit, MatchesWithoutRegardToCaseWithBlanksAfterOnly) {
    struct row {
        std::string_view text;
        bool matches;
        open_status status;
    };
    const row rows[] = {
        {"OLD", true, open_status::old_file},     {"new", true, open_status::new_file},
        {"New   ", true, open_status::new_file},  {"SCRATCH", true, open_status::scratch},
        {"rePlace", true, open_status::replace},  {"UNKNOWN ", true, open_status::unknown},
        {" NEW", false, {}},                      {"NEWS", false, {}},
        {"NE", false, {}},                        {"", false, {}},
        {"NEW\t", false, {}},                     {"OLD x", false, {}},
        {"UNKNOWNX", false, {}},                  {std::string_view("NEW\0", 4), false, {}},
    };
    for (const row& r : rows) {
        open_status s = open_status::old_file;
        EXPECT_EQ(match_status(r.text, s), r.matches) << "[" << r.text << "]";
        if (r.matches) {
            EXPECT_EQ(s, r.status) << r.text;
        }
    }
}

// Error codes map to run-time error numbers for an open; in the rows 9, 32 and 0 get 6412 as 22
// does.
TEST_F(OpenUnit, AnOpenGetsTheNumberOfItsErrorCode) {
    const std::pair<int, int> rows[] = {{2, 6416}, {13, 6414}, {17, 6415}, {22, 6412}, {24, 6417},
                                        {28, 6422}, {12, 6700}, {9, 6412},  {32, 6412}, {0, 6412}};
    for (auto [code, number] : rows)
        EXPECT_EQ(run_time_error_number(runtime::error{0, code, 0}, statement_kind::open), number) << code;
}

// With no status a missing file is created, so the connection starts in write state; it gets
// descriptor 3 and a 1024-byte buffer.
TEST_F(OpenUnit, AMissingFileWithNoStatusIsCreatedEmptyInWriteState) {
    open_unit(1, control);
    EXPECT_TRUE(fake::has_file(control));
    EXPECT_EQ(fake::file_bytes(control), "");
    unit_connection& c = connection_of(1);
    EXPECT_EQ(c.name_text(), control);
    EXPECT_EQ(c.descriptor, 3);
    EXPECT_EQ(c.kind, connection_kind::formatted_sequential);
    EXPECT_EQ(c.capacity, 1024);
    EXPECT_EQ(c.access, access_mode::readwrite);
    EXPECT_EQ(c.flags, flag_writing);
    EXPECT_EQ(c.record_number, 1);
    EXPECT_EQ(c.close_disposition, disposition::keep);
    EXPECT_EQ(runtime::descriptor_at(3).handle, fake::open_handle_of(control));
    EXPECT_EQ(runtime::descriptor_at(3).flags, runtime::fd_open);
    // Only the existence test and one attempt: nothing else is connected to compare with.
    EXPECT_EQ(fake::count_calls("file_exists"), 1);
    EXPECT_EQ(fake::count_calls("create_file"), 1);
    EXPECT_EQ(units().slots[0].unit, 1);
}

// An existing file opened with no status is not truncated and starts with no flags set.
TEST_F(OpenUnit, AnExistingFileWithNoStatusOpensInReadState) {
    fake::add_file(control, "3 1\r\n");
    open_unit(1, control);
    unit_connection& c = connection_of(1);
    EXPECT_EQ(c.flags, 0u);
    EXPECT_EQ(fake::file_bytes(control), "3 1\r\n");
}

struct status_case {
    const char* status;  // null: absent
    bool exists;
    int expected;        // run-time error, 0 for an open that works
    bool created;
};

// The rows show an absent status acting like UNKNOWN (open if there, create if not), OLD needing
// the file (F6416), NEW refusing one (F6415), REPLACE and SCRATCH always starting empty, and any
// other keyword giving F6304.
TEST_F(OpenUnit, EachStatusWithAFileThereOrNot) {
    const status_case cases[] = {
        {nullptr, false, 0, true},   {nullptr, true, 0, false},   {"OLD", true, 0, false},
        {"OLD", false, 6416, false}, {"NEW", false, 0, true},     {"new  ", false, 0, true},
        {"NEW", true, 6415, false},  {"UNKNOWN", true, 0, false}, {"unknown", false, 0, true},
        {"SCRATCH", false, 0, true}, {"REPLACE", true, 0, true},  {"REPLACE", false, 0, true},
        {" NEW", false, 6304, false}, {"", false, 6304, false},   {"KEEP", true, 6304, false},
    };
    for (const status_case& c : cases) {
        std::string label = std::string(c.status ? c.status : "(absent)") + (c.exists ? " existing" : " missing");
        sc::testing::reset_everything();
        start();
        if (c.exists) fake::add_file(flag, "old");
        // A null status is passed as a default-constructed view, not as the literal "", which the
        // table expects to be refused.
        std::string_view status = c.status ? std::string_view(c.status) : std::string_view();
        if (c.expected == 0) {
            open_unit(15, flag, status);
            EXPECT_EQ(standard_error(), "") << label;
            ASSERT_NE(find_connection(15, statement_kind::write), nullptr) << label;
            EXPECT_EQ(fake::file_bytes(flag), c.created ? "" : "old") << label;
            // The write-state flag is set exactly when the file was created.
            EXPECT_EQ((connection_of(15).flags & flag_writing) != 0, c.created) << label;
        } else {
            EXPECT_EQ(exit_status_of([&] { open_unit(15, flag, status); }), 1u) << label;
            // F6304 is reported without the OPEN(name) part.
            std::string expected =
                c.expected == 6304 ? "\r\nrun-time error F6304\r\n- unknown file status\r\n"
                : c.expected == 6415 ? report(6415, flag, "file already exists")
                                     : report(6416, flag, "file or folder not found");
            EXPECT_EQ(standard_error(), expected) << label;
            EXPECT_EQ(find_connection(15, statement_kind::write), nullptr) << label;
            // A failed open creates nothing and leaves an existing file's contents.
            EXPECT_EQ(fake::has_file(flag), c.exists) << label;
            if (c.exists) {
                EXPECT_EQ(fake::file_bytes(flag), "old") << label;
            }
        }
    }
}

// With the folder gone all three access attempts fail; the slot stays empty and descriptor 3 is
// given back.
TEST_F(OpenUnit, AMissingFolderGivesTheNotFoundReport) {
    fake::os().folders.erase("C:\\KVRA");
    EXPECT_EQ(exit_status_of([] { open_unit(1, control); }), 1u);
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6416: OPEN(C:\\KVRA\\CONTROL.TXT)\r\n- file or folder not found\r\n");
    EXPECT_EQ(standard_output(), "");
    EXPECT_EQ(units().slots[0].connection, nullptr);
    EXPECT_EQ(runtime::descriptor_at(3).flags, 0);  // the descriptor was given back
    EXPECT_EQ(fake::count_calls("create_file"), 3);
}

// Attempts go read-write, then read, then write, stopping at the first that works; if all three
// are refused the open gives F6414 whichever error the fake returns.
TEST_F(OpenUnit, TheThreeAccessAttempts) {
    struct row {
        std::uint32_t refused_bits;
        std::uint32_t error;
        int expected;
        access_mode granted;
        int attempts;
    };
    const row rows[] = {
        {0, 0, 0, access_mode::readwrite, 1},
        {platform::access_write, 32, 0, access_mode::read, 2},  // held by another with read sharing only
        {platform::access_read, 5, 0, access_mode::write, 3},
        {platform::access_read | platform::access_write, 32, 6414, {}, 3},  // held with no sharing
        {platform::access_read | platform::access_write, 5, 6414, {}, 3},
    };
    for (const row& r : rows) {
        sc::testing::reset_everything();
        start();
        fake::add_file(control, "3 1\r\n");
        // The refusal is keyed by the normalised name, as the fake looks it up.
        if (r.refused_bits) fake::os().refusals[fake::normalise(control)] = {r.refused_bits, r.error};
        if (r.expected == 0) {
            open_unit(1, control);
            EXPECT_EQ(connection_of(1).access, r.granted) << r.refused_bits;
        } else {
            EXPECT_EQ(exit_status_of([] { open_unit(1, control); }), 1u);
            EXPECT_EQ(standard_error(), report(6414, control, "access denied or file in use"));
        }
        EXPECT_EQ(fake::count_calls("create_file"), r.attempts) << r.refused_bits;
        // Each attempt keeps the creation rule: an existing file is opened, never made anew.
        EXPECT_EQ(fake::file_bytes(control), "3 1\r\n");
    }
}

TEST_F(OpenUnit, OsErrorsOfTheLastAttemptBecomeRunTimeErrors) {
    struct row {
        std::uint32_t os_error;
        std::string expected;
    };
    const row rows[] = {
        {112, report(6422, flag, "disk full")},
        {8, "\r\nrun-time error F6700\r\n- not enough memory\r\n"},
        {123, report(6412, flag, "invalid file name or request")},
        {4, report(6417, flag, "too many open files")},
        {206, report(6416, flag, "file or folder not found")},
        {80, report(6415, flag, "file already exists")},
        {33, report(6414, flag, "access denied or file in use")},
        {1117, report(6412, flag, "invalid file name or request")},
    };
    for (const row& r : rows) {
        sc::testing::reset_everything();
        start();
        // One fault per attempt, so the last of the three fails with the row's error; code 8 gives
        // F6700, reported without a name.
        for (int i = 0; i < 3; ++i) fake::inject({"create_file", 1, r.os_error});
        EXPECT_EQ(exit_status_of([] { open_unit(15, flag, "NEW"); }), 1u) << r.os_error;
        EXPECT_EQ(standard_error(), r.expected) << r.os_error;
        EXPECT_FALSE(fake::has_file(flag));
    }
}

// Each attempt may fail for its own reason; the report names the last one's, whatever came before.
TEST_F(OpenUnit, AttemptsFailingDifferentlyReportTheLastOnesError) {
    struct row {
        std::uint32_t errors[3];  // of the read-write, read and write attempts
        std::string expected;
    };
    const row rows[] = {
        {{32, 5, 112}, report(6422, flag, "disk full")},
        {{112, 5, 32}, report(6414, flag, "access denied or file in use")},
        {{32, 112, 5}, report(6414, flag, "access denied or file in use")},
        {{5, 32, 4}, report(6417, flag, "too many open files")},
        {{4, 112, 123}, report(6412, flag, "invalid file name or request")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.errors[0]) + " " + std::to_string(r.errors[1]) + " " + std::to_string(r.errors[2]));
        sc::testing::reset_everything();
        start();
        for (std::uint32_t e : r.errors) fake::inject({"create_file", 1, e});
        EXPECT_EQ(exit_status_of([] { open_unit(15, flag, "NEW"); }), 1u);
        EXPECT_EQ(standard_error(), r.expected);
        // Three attempts, and the empty fault list shows each fault was used by its own attempt.
        EXPECT_EQ(fake::count_calls("create_file"), 3);
        EXPECT_TRUE(fake::os().faults.empty());  // all three attempts met their own failure
        EXPECT_FALSE(fake::has_file(flag));
    }
}

// Blanks around the name are removed, a tab is kept, and a longer name is cut to 259 characters.
TEST_F(OpenUnit, TheNameIsTrimmedAndCut) {
    open_unit(15, "  " + flag + "   ", "NEW");
    EXPECT_EQ(connection_of(15).name_text(), flag);
    EXPECT_TRUE(fake::has_file(flag));
    close_unit(15);

    // A tab is not a blank: it stays part of the name.
    std::string tabbed = flag + "\t";
    EXPECT_EQ(exit_status_of([&] { open_unit(16, tabbed, "OLD"); }), 1u);
    EXPECT_EQ(standard_error(), report(6416, tabbed, "file or folder not found"));

    // Clears standard error so later output is not mixed with the tab case's report.
    fake::os().streams[2].output.clear();
    std::string folder = "C:\\KVRA\\";
    // 300 characters; the file made at the cut name lets the OLD open work only if the cut is
    // applied.
    std::string long_name = folder + std::string(300 - folder.size(), 'A');
    fake::add_file(long_name.substr(0, 259), "x");
    open_unit(17, long_name, "OLD");
    EXPECT_EQ(connection_of(17).name_text(), long_name.substr(0, 259));
    EXPECT_EQ(fake::os().calls.back().text.size(), 259u);  // the attempt used the cut name
}

// A name of blanks trims to nothing and is reported with an empty name; a zero byte is also
// refused; neither reaches create_file.
TEST_F(OpenUnit, AnEmptyNameOrOneWithAZeroByteIsInvalid) {
    EXPECT_EQ(exit_status_of([] { open_unit(15, "   ", "NEW"); }), 1u);
    EXPECT_EQ(standard_error(), report(6412, "", "invalid file name or request"));
    fake::os().streams[2].output.clear();
    std::string with_zero = std::string("C:\\KVRA\\A") + '\0' + "B";
    EXPECT_EQ(exit_status_of([&] { open_unit(15, with_zero, "NEW"); }), 1u);
    EXPECT_EQ(standard_error(), report(6412, with_zero, "invalid file name or request"));
    EXPECT_EQ(fake::count_calls("create_file"), 0);
}

TEST_F(OpenUnit, UnitNumbersOutsideTheRange) {
    const std::pair<int, bool> rows[] = {{-32768, false}, {32768, false}, {-34000, false}, {-33000, false},
                                         {-32767, true},  {32767, true},  {0, true}};
    for (auto [u, valid] : rows) {
        sc::testing::reset_everything();
        start();
        if (valid) {
            open_unit(u, flag);
            EXPECT_EQ(units().slots[0].unit, u);
        } else {
            // The init-capture copies the structured binding, which a C++17 lambda cannot capture
            // directly.
            EXPECT_EQ(exit_status_of([u = u] { open_unit(u, flag); }), 1u) << u;
            EXPECT_EQ(standard_error(), "\r\nrun-time error F6314\r\n- unit number outside -32767 to 32767\r\n");
            EXPECT_FALSE(fake::has_file(flag));
        }
    }
}

// Names are compared without regard to case, and the report shows the second name as written.
TEST_F(OpenUnit, AFileConnectedToAnotherUnitIsRefused) {
    open_unit(1, control);
    EXPECT_EQ(exit_status_of([] { open_unit(2, "c:\\kvra\\control.txt"); }), 1u);
    EXPECT_EQ(standard_error(), report(6413, "c:\\kvra\\control.txt", "file already connected to another unit"));
}

// File identities are per volume: the same index on two drives names two files.
TEST_F(OpenUnit, FilesWithTheSameIndexOnTwoDrivesAreTwoFiles) {
    // A second drive with the same folder layout.
    fake::add_folder("D:");
    fake::add_folder("D:\\KVRA");
    const std::string other = "D:\\KVRA\\CONTROL.TXT";
    fake::add_file(control, "3 1\r\n");
    fake::add_file(other, "2 0\r\n");  // there already: the open asks for its identity
    open_unit(1, control);
    open_unit(2, other);
    platform::file_identity first, second;
    ASSERT_TRUE(platform::get_file_identity(fake::open_handle_of(control), first));
    ASSERT_TRUE(platform::get_file_identity(fake::open_handle_of(other), second));
    EXPECT_EQ(first.index, second.index);  // what only the volume can tell apart
    EXPECT_NE(first.volume, second.volume);
    EXPECT_EQ(standard_error(), "");
    EXPECT_EQ(connection_of(1).name_text(), control);
    EXPECT_EQ(connection_of(2).name_text(), other);
    EXPECT_EQ(fake::open_handle_of(control), runtime::descriptor_at(connection_of(1).descriptor).handle);
    EXPECT_EQ(fake::open_handle_of(other), runtime::descriptor_at(connection_of(2).descriptor).handle);
}

// A second open of the same file on the same unit keeps the connection and takes no new slot.
TEST_F(OpenUnit, ReopeningTheSameFileOnTheSameUnitChangesNothing) {
    open_unit(1, control);
    unit_connection* before = find_connection(1, statement_kind::write);
    open_unit(1, control);
    EXPECT_EQ(find_connection(1, statement_kind::write), before);
    EXPECT_EQ(units().slots[1].connection, nullptr);
}

// Opening a connected unit on another file closes the first: its buffered record is flushed, its
// handle closed, and descriptor 3 goes to the new connection.
TEST_F(OpenUnit, OpeningAConnectedUnitOnAnotherFileClosesTheFirst) {
    open_unit(15, flag, "NEW");
    put_record(connection_of(15), " OK\r\n");
    open_unit(15, control);
    EXPECT_EQ(fake::file_bytes(flag), " OK\r\n");  // flushed at its close
    EXPECT_EQ(fake::open_handle_of(flag), platform::no_handle);
    EXPECT_EQ(connection_of(15).name_text(), control);
    EXPECT_EQ(connection_of(15).descriptor, 3);
}

// 61 slots with descriptors 3 to 63; the 62nd open is refused with F6418 before anything is
// created.
TEST_F(OpenUnit, SixtyOneSlotsThenTheTableIsFull) {
    for (int u = 1; u <= 61; ++u) open_unit(u, "C:\\KVRA\\F" + std::to_string(u));
    for (int i = 0; i < 61; ++i) EXPECT_EQ(units().slots[i].unit, i + 1);
    EXPECT_EQ(connection_of(61).descriptor, 63);
    EXPECT_EQ(exit_status_of([] { open_unit(62, "C:\\KVRA\\F62"); }), 1u);
    // The report, then the exit closing the 61 connected units.
    EXPECT_EQ(standard_error(), report(6418, "C:\\KVRA\\F62", "too many units connected"));
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\F62"));  // nothing was created for the refused open
}

// A freed slot and descriptor are reused: unit 3 takes slot 0 and descriptor 3 while unit 2 keeps
// 4.
TEST_F(OpenUnit, ClosingFreesTheSlotAndTheLowestDescriptorIsTaken) {
    open_unit(1, "C:\\KVRA\\A");
    open_unit(2, "C:\\KVRA\\B");
    close_unit(1);
    EXPECT_EQ(units().slots[0].connection, nullptr);
    open_unit(3, "C:\\KVRA\\C");
    EXPECT_EQ(units().slots[0].unit, 3);
    EXPECT_EQ(connection_of(3).descriptor, 3);
    EXPECT_EQ(connection_of(2).descriptor, 4);
}

// With no allocation left the connection cannot be made, with one its buffer cannot; both give
// F6700 without a name and create nothing.
TEST_F(OpenUnit, NoMemoryForTheConnectionOrItsBuffer) {
    for (long left : {0L, 1L}) {
        sc::testing::reset_everything();
        start();
        fake::os().allocations_left = left;
        EXPECT_EQ(exit_status_of([] { open_unit(15, flag, "NEW"); }), 1u);
        EXPECT_EQ(standard_error(), "\r\nrun-time error F6700\r\n- not enough memory\r\n");
        EXPECT_FALSE(fake::has_file(flag));
    }
}

TEST_F(OpenUnit, NoFreeDescriptor) {
    // Takes every descriptor from 3 up to descriptor_block so the open would need a new block.
    for (int fd = 3; fd < runtime::descriptor_block; ++fd) runtime::take_descriptor(0x999, runtime::fd_open);
    fake::os().allocations_left = 2;  // the connection and its buffer, but no new descriptor block
    EXPECT_EQ(exit_status_of([] { open_unit(15, flag, "NEW"); }), 1u);
    EXPECT_EQ(standard_error(), report(6417, flag, "too many open files"));
    EXPECT_FALSE(fake::has_file(flag));
}

// REPLACE empties an existing file; a SCRATCH file is deleted at close and its buffered record
// never written.
TEST_F(OpenUnit, ScratchIsDeletedAtCloseAndReplaceStartsEmpty) {
    fake::add_file(control, "old contents");
    open_unit(2, control, "REPLACE");
    EXPECT_EQ(fake::file_bytes(control), "");
    open_unit(3, "C:\\KVRA\\WORK.TMP", "SCRATCH");
    put_record(connection_of(3), "scratch\r\n");
    close_unit(3);
    EXPECT_FALSE(fake::has_file("C:\\KVRA\\WORK.TMP"));
    EXPECT_EQ(fake::count_calls("write_file"), 0);  // a file about to go is not written
}

// Another open handle keeps REPLACE from deleting the file, giving F6414 with the contents kept.
TEST_F(OpenUnit, ReplaceOfAFileThatCannotBeDeletedKeepsIt) {
    fake::add_file(control, "in use");
    platform::handle other = platform::create_file(control.c_str(), platform::access_read, platform::creation::open_existing);
    ASSERT_NE(other, platform::no_handle);
    EXPECT_EQ(exit_status_of([] { open_unit(2, control, "REPLACE"); }), 1u);
    EXPECT_EQ(standard_error(), report(6414, control, "access denied or file in use"));
    EXPECT_EQ(fake::file_bytes(control), "in use");
}

}  // namespace
