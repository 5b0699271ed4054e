// The fatal report of a failed record statement: its bytes, its writes, and how the process ends.
#include <map>

#include "recordio/error_catalogue.h"
#include "recordio/error_numbers.h"
#include "shared/reports.h"
#include "unit_fixture.h"

namespace {

using namespace sc;
using namespace sc::recordio;
using RunTimeError = sc::testing::unit_fixture;

struct report_case {
    int number;
    statement_kind kind;
    std::string unit_text;
    std::string expected;
    int writes;
};

TEST_F(RunTimeError, WritesTheWholeReportPieceByPieceToStandardError) {
    const report_case cases[] = {
        {6415, statement_kind::open, "C:\\KVRA\\FLAG1.TXT",
         "\r\nrun-time error F6415: OPEN(C:\\KVRA\\FLAG1.TXT)\r\n- file already exists\r\n", 8},
        {6501, statement_kind::read, "C:\\KVRA\\CONTROL.TXT",
         "\r\nrun-time error F6501: READ(C:\\KVRA\\CONTROL.TXT)\r\n- end of file\r\n", 8},
        {6422, statement_kind::close, "C:\\KVRA\\FLAG1.TXT",
         "\r\nrun-time error F6422: CLOSE(C:\\KVRA\\FLAG1.TXT)\r\n- disk full\r\n", 8},
        {6421, statement_kind::write, "CON",
         "\r\nrun-time error F6421: WRITE(CON)\r\n- write refused: access denied or file locked\r\n", 8},
        {6700, statement_kind::none, "", "\r\nrun-time error F6700\r\n- not enough memory\r\n", 6},
        // These three never carry a statement, even when an open meets them.
        {6304, statement_kind::open, "C:\\KVRA\\FLAG1.TXT", "\r\nrun-time error F6304\r\n- unknown file status\r\n", 6},
        {6314, statement_kind::write, "CON",
         "\r\nrun-time error F6314\r\n- unit number outside -32767 to 32767\r\n", 6},
        {6700, statement_kind::open, "C:\\KVRA\\FLAG1.TXT", "\r\nrun-time error F6700\r\n- not enough memory\r\n", 6},
    };
    for (const report_case& c : cases) {
        start();
        fake::os().calls.clear();
        EXPECT_EQ(exit_status_of([&] { raise_run_time_error(runtime::error::run_time(c.number), c.kind, nullptr, c.unit_text); }),
                  1u)
            << c.number;
        EXPECT_EQ(standard_error(), c.expected) << c.number;
        EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(2)), c.writes) << c.number;
        EXPECT_EQ(standard_output(), "") << c.number;
        fake::os().streams[2].output.clear();
    }
}

TEST_F(RunTimeError, AnEmptyMessageClosesTheParenthesisWithALineEnd) {
    report_run_time_error(6501, statement_kind::read, "X", "");
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6501: READ(X)\r\n\r\n");
}

TEST_F(RunTimeError, TakesTheUnitTextFromTheConnectionAndRecordsTheNumberThere) {
    unit_connection c;
    std::memcpy(c.name, "C:\\KVRA\\CONTROL.TXT", 19);
    c.name_length = 19;
    EXPECT_EQ(exit_status_of([&] { raise_run_time_error(runtime::error::run_time(6500), statement_kind::read, &c); }), 1u);
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6500: READ(C:\\KVRA\\CONTROL.TXT)\r\n- read failed\r\n");
    EXPECT_EQ(c.last_error_number, 6500);
}

// The numbers the program can report are exactly those the tests hold messages for, each with
// the message the tests expect, one row each. A number added to the program alone, or to the tests
// alone, fails here.
TEST_F(RunTimeError, TheProgramReportsExactlyTheNumbersTheTestsKnowWithTheirMessages) {
    std::map<int, std::string> in_program;
    for (const run_time_error_row& row : run_time_error_catalogue())
        EXPECT_TRUE(in_program.emplace(row.number, std::string(row.message)).second) << row.number << " has two rows";
    EXPECT_EQ(in_program, sc::testing::expected_messages);
    for (const auto& [number, message] : sc::testing::expected_messages)
        EXPECT_EQ(run_time_error_message(number), message) << number;
    EXPECT_EQ(run_time_error_message(1), "record statement failed");  // a number the program never reports
}

// The error codes that choose a number: under each statement kind, a code chooses one row at most,
// and each kind has one row for every other code.
TEST_F(RunTimeError, EachStatementKindAndCodeChoosesOneRow) {
    const statement_kind kinds[] = {statement_kind::none, statement_kind::close, statement_kind::write,
                                    statement_kind::open, statement_kind::read};
    for (statement_kind kind : kinds) {
        int others = 0;
        std::map<int, int> chosen;
        for (const run_time_error_row& row : run_time_error_catalogue()) {
            if (row.other_codes_under & on(kind)) ++others;
            if (!(row.chosen_under & on(kind))) continue;
            for (int code : row.error_codes) {
                if (code == 0) continue;
                EXPECT_TRUE(chosen.emplace(code, row.number).second) << "code " << code << " twice";
            }
        }
        EXPECT_EQ(others, 1) << static_cast<int>(kind);
    }
}

// A failed write is reported the same way whether a write statement or a close meets it.
TEST_F(RunTimeError, WriteAndCloseChooseTheSameNumbers) {
    for (const run_time_error_row& row : run_time_error_catalogue()) {
        EXPECT_EQ((row.chosen_under & on(statement_kind::write)) != 0, (row.chosen_under & on(statement_kind::close)) != 0)
            << row.number;
        EXPECT_EQ((row.other_codes_under & on(statement_kind::write)) != 0,
                  (row.other_codes_under & on(statement_kind::close)) != 0)
            << row.number;
    }
}

// The one table from statement kind and error code to the number of the report.
TEST_F(RunTimeError, FromTheStatementKindAndTheErrorCode) {
    struct row {
        statement_kind kind;
        std::uint32_t os_error;
        int number;
    };
    const row rows[] = {
        {statement_kind::read, 6, 6500},      {statement_kind::read, 5, 6500},
        {statement_kind::write, 112, 6422},   {statement_kind::write, 5, 6421},
        {statement_kind::write, 33, 6421},    {statement_kind::write, 1117, 6421},
        {statement_kind::close, 112, 6422},   {statement_kind::close, 32, 6421},
        {statement_kind::open, 3, 6416},      {statement_kind::open, 32, 6414},
        {statement_kind::open, 80, 6415},     {statement_kind::open, 123, 6412},
        {statement_kind::open, 4, 6417},      {statement_kind::open, 112, 6422},
        {statement_kind::open, 8, 6700},      {statement_kind::open, 6, 6412},
        {statement_kind::none, 8, 6700},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_time_error_number(runtime::error::from_os(r.os_error), r.kind), r.number)
            << static_cast<int>(r.kind) << " " << r.os_error;
    // A number record I/O names itself stands, whatever the statement.
    EXPECT_EQ(run_time_error_number(runtime::error::run_time(6501), statement_kind::write), 6501);
}

// The number of every OS error under every statement kind, over the whole range of OS error
// numbers, against the tests' own copy of both tables (kit/shared/reports.cpp).
TEST_F(RunTimeError, EveryOsErrorUnderEveryStatementGivesTheNumberTheTestsExpect) {
    const std::pair<statement_kind, std::string> kinds[] = {{statement_kind::none, ""},
                                                            {statement_kind::close, ": CLOSE("},
                                                            {statement_kind::write, ": WRITE("},
                                                            {statement_kind::open, ": OPEN("},
                                                            {statement_kind::read, ": READ("}};
    int wrong = 0;
    for (const auto& [kind, statement] : kinds)
        for (std::uint32_t os_error = 1; os_error <= 0xFFFF && wrong < 10; ++os_error) {
            const int number = run_time_error_number(runtime::error::from_os(os_error), kind);
            if (number == sc::testing::expected_number(statement, os_error)) continue;
            ++wrong;
            ADD_FAILURE() << "OS error " << os_error << " under '" << statement << "' gives " << number;
        }
    // A number record I/O names itself stands, whatever the statement.
    EXPECT_EQ(run_time_error_number(runtime::error::run_time(6501), statement_kind::write), 6501);
}

// Whether a console write that fails is reported, for every OS error.
TEST_F(RunTimeError, AConsoleCountsOnlyTheFailuresTheTestsExpect) {
    int wrong = 0;
    for (std::uint32_t os_error = 1; os_error <= 0xFFFF && wrong < 10; ++os_error) {
        const bool counts = counts_on_console(runtime::error::from_os(os_error));
        if (counts == sc::testing::expected_counts_on_console(os_error)) continue;
        ++wrong;
        ADD_FAILURE() << "OS error " << os_error << (counts ? " counts" : " does not count");
    }
}

bool routine_ran = false;

TEST_F(RunTimeError, EndsThroughTheExitRoutinesWithStatusOne) {
    routine_ran = false;
    runtime::register_exit_routine([] { routine_ran = true; });
    EXPECT_EQ(exit_status_of([] { raise_run_time_error(runtime::error::run_time(6501), statement_kind::read, nullptr, "CON"); }), 1u);
    EXPECT_TRUE(routine_ran);
    EXPECT_EQ(fake::count_calls("exit_process"), 1);
}

TEST_F(RunTimeError, DuringTheShutdownReportsAndReturns) {
    units().shutdown_begun = true;
    raise_run_time_error(runtime::error::run_time(6422), statement_kind::close, nullptr, "C:\\KVRA\\FLAG1.TXT");
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6422: CLOSE(C:\\KVRA\\FLAG1.TXT)\r\n- disk full\r\n");
    EXPECT_EQ(fake::count_calls("exit_process"), 0);
}

// Descriptor 2 exists but has no handle (GetFileType said nothing of its standard handle): the
// report goes to the process's standard error handle, as the start-up report does.
TEST_F(RunTimeError, WithDescriptorTwoWithoutAHandleTheReportGoesToTheStandardErrorHandle) {
    fake::os().streams[2].type = platform::file_type::unknown;
    start();
    ASSERT_EQ(runtime::descriptor_at(2).handle, platform::no_handle);
    EXPECT_EQ(exit_status_of([] { raise_run_time_error(runtime::error::run_time(6501), statement_kind::read, nullptr, "CON"); }), 1u);
    EXPECT_EQ(standard_error(), "\r\nrun-time error F6501: READ(CON)\r\n- end of file\r\n");
    EXPECT_EQ(fake::count_calls("write_file", fake::std_handle(2)), 8);
}

TEST_F(RunTimeError, AMissingStandardErrorLosesTheReportButStillEndsWithStatusOne) {
    fake::os().std_handle_missing[2] = true;
    start();
    fake::os().calls.clear();
    EXPECT_EQ(exit_status_of([] { raise_run_time_error(runtime::error::run_time(6501), statement_kind::read, nullptr, "CON"); }), 1u);
    EXPECT_EQ(fake::count_calls("write_file"), 0);
}

}  // namespace
