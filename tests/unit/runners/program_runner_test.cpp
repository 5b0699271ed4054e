// The program runner on the fake OS: the command line a child sees, its exit code as a 16-bit
// status, the PATH search (which names are probed, in which order, where it stops), the error
// state of failed starts, and the hand-over block each child receives.
#include <string>
#include <vector>

#include "runners/program_runner.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/handover_block.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/version_code_page.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using list = std::vector<std::string>;

// Fixture whose helpers read back the fake OS's records: the calls made, the children started and
// the streams' output. Tests that loop over a table call fresh() at the start of each case, then
// set up the environment and the programs that case needs.
class ProgramRunner : public sc::testing::ProcessTest {
protected:
    // Replaces the fake OS environment and rebuilds the runtime's table from it, so PATH is read
    // from these entries. The ASSERT inside a void helper returns from the helper only, so the
    // calling test carries on after a failure here.
    static void environment(list entries) {
        fake::os().environment = entries;
        ASSERT_EQ(runtime::init_environment_table(), runtime::environment_result::ok);
    }
    // Registers a fake program at this exact name. Its body ignores the spawn record and ends with
    // exit_code, which is 0 when none is given.
    static void program(const std::string& name, std::uint32_t exit_code = 0) {
        fake::add_program(name, [exit_code](const fake::spawned&) { return exit_code; });
    }
    // The names whose existence was tested, in order.
    static list probes() {
        list out;
        // Walks every recorded call in order and keeps the name of each existence test, so a name
        // probed twice appears twice.
        for (const auto& c : fake::os().calls)
            if (c.op == "file_exists") out.push_back(c.text);
        return out;
    }
    static list command_lines() {
        list out;
        // One entry per started child, in start order, holding the command line that child was
        // given.
        for (const auto& s : fake::os().started) out.push_back(s.command_line);
        return out;
    }
    static void expect_error(int error_code, std::uint32_t os_error) {
        // Both halves are checked: the mapped error code and the raw OS value it was mapped from.
        EXPECT_EQ(runtime::last_error_state().error_code, error_code);
        EXPECT_EQ(runtime::last_error_state().os_error, os_error);
    }
    static void expect_nothing_written() {
        // Failures here are reported through the status and the error state only, so no stream may
        // carry output.
        for (const auto& s : fake::os().streams) EXPECT_EQ(s.output, "");
    }
};

TEST_F(ProgramRunner, TheCommandLineIsTheProgramTextAndTheArgumentsJoinedBySingleBlanks) {
    // Each case holds the program text passed in, the argument text and the command line the child
    // must see. Trailing blanks are dropped, tabs and runs of blanks become one blank, and quotes
    // are removed, so a quoted "a b" followed by c reaches the child as the three words a, b and
    // c.
    struct {
        std::string program, arguments, command_line;
    } const cases[] = {
        {"C:\\KVRA\\NUVOR.EXE", "", "C:\\KVRA\\NUVOR.EXE"},
        {"C:\\KVRA\\NUVOR.EXE", "-s", "C:\\KVRA\\NUVOR.EXE -s"},
        {"C:\\KVRA\\NUVOR.EXE   ", "-s   ", "C:\\KVRA\\NUVOR.EXE -s"},
        {"C:\\KVRA\\NUVOR.EXE", "   ", "C:\\KVRA\\NUVOR.EXE"},
        {"C:\\KVRA\\NUVOR.EXE", " -s", "C:\\KVRA\\NUVOR.EXE -s"},
        {"C:\\KVRA\\NUVOR.EXE", "a\tb   c", "C:\\KVRA\\NUVOR.EXE a b c"},
        {"C:\\KVRA\\NUVOR.EXE", "\"a b\" c", "C:\\KVRA\\NUVOR.EXE a b c"},
        // Word 0 is the caller's text, not the file found for it.
        {"c:\\kvra\\nuvor", "-s", "c:\\kvra\\nuvor -s"},
        {"NUVOR.EXE", "", "NUVOR.EXE"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh fake, so started holds only this case's child, and the
        // same program is registered every time.
        fresh();
        program("C:\\KVRA\\NUVOR.EXE");
        EXPECT_EQ(runners::run_program(c.program, c.arguments), 0) << c.program << "|" << c.arguments;
        EXPECT_EQ(command_lines(), list{c.command_line}) << c.program << "|" << c.arguments;
    }
}

TEST_F(ProgramRunner, TheStatusIsTheLow16BitsOfTheExitCodeReadAsSigned) {
    // Pairs of exit code and expected status. 65535 is 0xFFFF, all ones in 16 bits, so -1. 65543
    // is 0x10007, whose low 16 bits are 7. 32768 is 0x8000, the sign bit alone, so -32768.
    // 4294967295 also keeps 0xFFFF, so -1.
    const std::pair<std::uint32_t, std::int16_t> cases[] = {
        {0, 0}, {7, 7}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65536, 0}, {65543, 7}, {4294967295u, -1},
    };
    for (const auto& [code, status] : cases) {
        fresh();
        program("C:\\KVRA\\NUVOR.EXE", code);
        EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), status) << code;
        // spawn_and_wait takes a null-terminated argument array and reports through start_record
        // instead of a status. The full 32-bit exit code survives there, so 65536 stays 65536
        // where run_program gave 0.
        const char* arguments[] = {"C:\\KVRA\\NUVOR.EXE", nullptr};
        runners::start_record record;
        runners::spawn_and_wait("C:\\KVRA\\NUVOR.EXE", arguments, record);
        EXPECT_FALSE(record.failure) << code;
        EXPECT_TRUE(record.started && record.ended) << code;
        EXPECT_EQ(record.exit_code, code) << code;
    }
}

TEST_F(ProgramRunner, ABareNameIsLookedForHereThenInEachPathFolder) {
    environment({"Path=C:\\A;;C:\\B\\;C:\\C"});
    // -1 is the failed-start status: no file was found, so nothing is created and nothing is
    // written.
    EXPECT_EQ(runners::run_program("NUVOR", "-s"), -1);
    EXPECT_EQ(probes(), (list{".\\NUVOR.com", ".\\NUVOR.exe", ".\\NUVOR.bat", ".\\NUVOR.cmd",         //
                              "C:\\A\\NUVOR.com", "C:\\A\\NUVOR.exe", "C:\\A\\NUVOR.bat", "C:\\A\\NUVOR.cmd",  //
                              "C:\\B\\NUVOR.com", "C:\\B\\NUVOR.exe", "C:\\B\\NUVOR.bat", "C:\\B\\NUVOR.cmd",  //
                              "C:\\C\\NUVOR.com", "C:\\C\\NUVOR.exe", "C:\\C\\NUVOR.bat", "C:\\C\\NUVOR.cmd"}));
    expect_error(2, 3);  // the last test: C:\C is no folder at all
    EXPECT_EQ(fake::count_calls("create_process"), 0);
    expect_nothing_written();

    fresh();
    environment({"PATH=C:\\A;C:\\B;C:\\C"});
    fake::add_folder("C:\\B");
    // There are two matches. The one in the earlier folder wins, and the later one with a
    // different exit code is never reached, as the status 3 shows.
    program("C:\\B\\NUVOR.bat", 3);
    program("C:\\C\\NUVOR.com", 4);
    EXPECT_EQ(runners::run_program("NUVOR", "-s"), 3);
    EXPECT_EQ(probes().back(), "C:\\B\\NUVOR.bat");
    // 11 probes: four in the current folder, four in C:\A, then .com, .exe and .bat in C:\B, where
    // the search stops.
    EXPECT_EQ(probes().size(), 11u);
    ASSERT_EQ(fake::os().started.size(), 1u);
    EXPECT_EQ(fake::os().started[0].application, "C:\\B\\NUVOR.bat");
    // The application is the file that was found, while the command line's first word stays the
    // caller's text.
    EXPECT_EQ(fake::os().started[0].command_line, "NUVOR -s");
}

TEST_F(ProgramRunner, AFullPathIsSearchedToEachCandidateBeingAFolderAndTheWholeName) {
    environment({"PATH=C:\\A;D:\\"});
    // The only match is the PATH folder joined to the whole full name. The name as given is tried
    // first and fails, then that candidate is found.
    program("C:\\A\\C:\\KVRA\\NUVOR.EXE", 9);
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), 9);
    EXPECT_EQ(probes(), (list{"C:\\KVRA\\NUVOR.EXE", "C:\\A\\C:\\KVRA\\NUVOR.EXE"}));
    EXPECT_EQ(command_lines(), list{"C:\\KVRA\\NUVOR.EXE"});

    fresh();
    environment({"PATH=C:\\A;D:\\"});
    // Without that file every element is tried in turn, and the error left is 2 with OS error 3
    // from the last probe.
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), -1);
    EXPECT_EQ(probes(), (list{"C:\\KVRA\\NUVOR.EXE", "C:\\A\\C:\\KVRA\\NUVOR.EXE", "D:\\C:\\KVRA\\NUVOR.EXE"}));
    expect_error(2, 3);
}

TEST_F(ProgramRunner, WhereThePathSearchDoesNotRunOrStops) {
    // Fields: a label, the environment, the program text, files registered as runnable programs,
    // files that exist but hold plain text, the probes expected in order, and the status. A plain
    // file found in a local folder ends the search, but one in a folder starting with two slashes
    // lets it go on to C:\B.
    struct {
        const char* what;
        list env;
        std::string program;
        list programs;       // programs that exist (exit code 0)
        list plain_files;    // files that exist but are no programs
        list expected_probes;
        std::int16_t status;
    } const cases[] = {
        {"a name with '/'", {"PATH=C:\\A"}, "C:/KVRA/NOPE.EXE", {}, {}, {"C:/KVRA/NOPE.EXE"}, -1},
        {"no PATH", {"OTHER=C:\\A"}, "NOPE.EXE", {}, {}, {".\\NOPE.EXE"}, -1},
        {"found, but no program: other failure ends", {"PATH=C:\\A;C:\\B"}, "X.EXE", {"C:\\B\\X.EXE"}, {"C:\\A\\X.EXE"},
         {".\\X.EXE", "C:\\A\\X.EXE"}, -1},
        {"the same in a network folder goes on", {"PATH=\\\\srv\\a;C:\\B"}, "X.EXE", {"C:\\B\\X.EXE"}, {"\\\\srv\\a\\X.EXE"},
         {".\\X.EXE", "\\\\srv\\a\\X.EXE", "C:\\B\\X.EXE"}, 0},
        {"a found file that is no program is not searched for", {"PATH=C:\\A"}, "C:\\KVRA\\DATA.TXT", {"C:\\A\\C:\\KVRA\\DATA.TXT"},
         {"C:\\KVRA\\DATA.TXT"}, {"C:\\KVRA\\DATA.TXT"}, -1},
        {"an empty program text", {"PATH=C:\\A"}, "", {}, {},
         {".\\.com", ".\\.exe", ".\\.bat", ".\\.cmd", "C:\\A\\.com", "C:\\A\\.exe", "C:\\A\\.bat", "C:\\A\\.cmd"}, -1},
    };
    // Plain files hold the text "text", so finding one and trying to start it fails, while the
    // programs exit with 0.
    for (const auto& c : cases) {
        fresh();
        environment(c.env);
        for (const auto& p : c.programs) program(p);
        for (const auto& f : c.plain_files) fake::add_file(f, "text");
        EXPECT_EQ(runners::run_program(c.program, ""), c.status) << c.what;
        EXPECT_EQ(probes(), c.expected_probes) << c.what;
        expect_nothing_written();
    }
}

TEST_F(ProgramRunner, FailedCreationsSetTheMappedErrorState) {
    // A folder and a text file, each named like a program, fail at creation with different mapped
    // errors: 9/6 for the folder and 8/193 for the text file.
    fake::add_folder("C:\\KVRA\\DIR.EXE");
    fake::add_file("C:\\KVRA\\TEXT.EXE", "text");
    EXPECT_EQ(runners::run_program("C:\\KVRA\\DIR.EXE", ""), -1);
    expect_error(9, 6);
    EXPECT_EQ(runners::run_program("C:\\KVRA\\TEXT.EXE", ""), -1);
    expect_error(8, 193);
    program("C:\\KVRA\\NUVOR.EXE");
    // The fault picks the first create_process call and makes it fail with OS error 32, which maps
    // to 13.
    fake::inject({"create_process", 1, 32});
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), -1);
    expect_error(13, 32);
    expect_nothing_written();
}

// A child's exit code of 0xFFFFFFFF gives status -1, the same value as a failed start. The stale
// not-found error set below must not make the runner treat that as a missing file and search PATH,
// so only the one start from the current folder may happen.
TEST_F(ProgramRunner, AChildEndingWithMinusOneIsNotStartedAgainFromPath) {
    environment({"PATH=C:\\A"});
    program("C:\\KVRA\\NUVOR.EXE", 4294967295u);
    program("C:\\A\\NUVOR.EXE", 0);
    runtime::last_error_state() = runtime::error::from_os(2);  // left from an earlier failure
    EXPECT_EQ(runners::run_program("NUVOR.EXE", ""), -1);
    ASSERT_EQ(fake::os().started.size(), 1u);
    EXPECT_EQ(fake::os().started[0].application, ".\\NUVOR.EXE");
}

TEST_F(ProgramRunner, NoWorkingMemoryBeforeAnyStartGivesZero) {
    // Each limit lets that many allocations succeed before the next one fails. Each of these three
    // makes an early allocation fail, so run_program returns 0 with error code 12, probes nothing
    // and starts nothing.
    for (long left : {0L, 1L, 2L}) {  // the program string, the argument string, the vector
        fresh();
        program("C:\\KVRA\\NUVOR.EXE", 5);
        fake::os().allocations_left = left;
        EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", "-s"), 0) << left;
        EXPECT_EQ(runtime::last_error_state().error_code, 12) << left;
        EXPECT_EQ(fake::count_calls("file_exists"), 0) << left;
        EXPECT_TRUE(fake::os().started.empty()) << left;
    }
}

TEST_F(ProgramRunner, NoMemoryForTheCommandLineOrThePathBufferFailsTheStart) {
    program("C:\\KVRA\\NUVOR.EXE", 5);
    // Three allocations succeed and the next one fails, so the start fails with 12 and OS error 8
    // and no child runs.
    fake::os().allocations_left = 3;
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", "-s"), -1);
    expect_error(12, 8);
    EXPECT_TRUE(fake::os().started.empty());

    fresh();
    environment({"PATH=C:\\A"});
    program("C:\\A\\NUVOR.EXE", 5);
    fake::os().allocations_left = 3;  // no 260-byte buffer: no PATH search
    // The current-folder probe still runs. Without the buffer the search ends there, and the error
    // left is that probe's 2/2.
    EXPECT_EQ(runners::run_program("NUVOR.EXE", ""), -1);
    EXPECT_EQ(probes(), list{".\\NUVOR.EXE"});
    expect_error(2, 2);
}

TEST_F(ProgramRunner, TheCommandLineMustStayBelow32767) {
    program("C:\\KVRA\\P.EXE");
    // 2 + (13 + 1) + (length + 1) must stay below 32767.
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", std::string(32749, 'a')), 0);
    ASSERT_EQ(fake::os().started.size(), 1u);
    // 2 + 14 + 32750 = 32766, which is below 32767, so the child starts. Its line is the
    // 13-character program text, one blank and the 32749 letters.
    EXPECT_EQ(fake::os().started[0].command_line.size(), 13u + 1 + 32749);
    // One more letter makes the sum 32767, which is not below the limit: error 7 with OS error 10,
    // and no second start.
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", std::string(32750, 'a')), -1);
    expect_error(7, 10);
    EXPECT_EQ(fake::os().started.size(), 1u);
    // Two words of 16000 and 16749 letters give 2 + 14 + 16001 + 16750 = 32767. Each word costs
    // its length plus one, so this also fails.
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", std::string(16000, 'a') + " " + std::string(16749, 'b')), -1);
    expect_error(7, 10);
}

TEST_F(ProgramRunner, AnyNumberOfArgumentsReachesTheChild) {
    program("C:\\KVRA\\P.EXE");
    std::string arguments, expected = "C:\\KVRA\\P.EXE";
    // Each of the 75 words is preceded by two blanks, but the child sees single blanks, so its
    // line does not depend on how the argument text is spaced.
    for (int i = 0; i < 75; ++i) {
        arguments += "  a" + std::to_string(i);
        expected += " a" + std::to_string(i);
    }
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", arguments), 0);
    EXPECT_EQ(command_lines(), list{expected});
}

TEST_F(ProgramRunner, EachChildGetsTheDescriptorTableInItsHandOverBlock) {
    // Descriptors 0 and 1 get different stream types and 2 keeps the fake's default, so their
    // three flag bytes in the block differ.
    fake::os().streams[0].type = platform::file_type::character;
    fake::os().streams[1].type = platform::file_type::pipe;
    runtime::init_descriptor_table();
    fake::add_file("C:\\KVRA\\F.TXT");
    platform::handle file = platform::create_file("C:\\KVRA\\F.TXT", platform::access_read, platform::creation::open_existing);
    // The opened file takes descriptor 3, the first one past the three standard ones, with flag
    // 0x01.
    ASSERT_EQ(runtime::take_descriptor(file, 0x01), 3);
    program("C:\\KVRA\\P.EXE");
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", ""), 0);
    // The layout built here: a 4-byte count, low byte first, then one flag byte per descriptor,
    // then each handle in descriptor order as 8 bytes, low byte first.
    std::vector<std::uint8_t> expected = {4, 0, 0, 0, 0xC1, 0x89, 0x81, 0x01};
    for (platform::handle h : {fake::std_handle(0), fake::std_handle(1), fake::std_handle(2), file})
        for (int i = 0; i < 8; ++i) expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(h) >> (8 * i)));
    ASSERT_EQ(fake::os().started.size(), 1u);
    EXPECT_EQ(fake::os().started[0].block, expected);
    // 4 + 9 × 4 = 40 bytes: the count, plus one flag byte and 8 handle bytes for each of the four
    // descriptors.
    EXPECT_EQ(expected.size(), 4u + 9 * 4);

    // A descriptor closed again drops out of the count.
    runtime::free_descriptor(3);
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", ""), 0);
    // With descriptor 3 freed, the block holds three descriptors: 4 + 9 × 3 = 31 bytes.
    EXPECT_EQ(fake::os().started[1].block.size(), 4u + 9 * 3);
}

// The same descriptors for every child; the handle width is the child's, read from its program
// file: 4 bytes for a 32-bit program, 8 for a 64-bit one, the controller's own for the rest.
TEST_F(ProgramRunner, EachChildGetsItsBlockAtItsOwnHandleWidth) {
    // Each case holds a label, the program name, the file's content as its image, and the handle
    // width the block must use. An image without a known machine, and a command file, use
    // native_handle_width.
    struct {
        const char* what;
        std::string name;
        std::string image;
        int width;
    } const cases[] = {
        {"32-bit program", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C), 4},
        {"64-bit program", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x8664), 8},
        {"arm64 program", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0xAA64), 8},
        {"no PE image", "C:\\KVRA\\NUVOR.EXE", "MZ", runtime::native_handle_width},
        {"command file", "C:\\KVRA\\RUN.BAT", "@copy a b\r\n", runtime::native_handle_width},
    };
    for (const auto& c : cases) {
        fresh();
        // Stream 2 is made a character device before the table is built, which gives the flag
        // bytes 0x81, 0x81, 0xC1 expected below.
        fake::os().streams[2].type = platform::file_type::character;
        runtime::init_descriptor_table();
        fake::add_program(c.name, [](const fake::spawned&) { return 0u; }, c.image);
        runtime::last_error_state() = runtime::error::from_os(2);  // left from an earlier failure: a start changes nothing of it
        EXPECT_EQ(runners::run_program(c.name, ""), 0) << c.what;
        // Count 3, the three flag bytes, then each standard handle cut to the case's width, low
        // byte first.
        std::vector<std::uint8_t> expected = {3, 0, 0, 0, 0x81, 0x81, 0xC1};
        for (int fd = 0; fd < 3; ++fd)
            for (int i = 0; i < c.width; ++i)
                expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(fake::std_handle(fd)) >> (8 * i)));
        ASSERT_EQ(fake::os().started.size(), 1u) << c.what;
        EXPECT_EQ(fake::os().started[0].block, expected) << c.what;
        // The stale error set before the start is still in place after a successful start.
        expect_error(2, 2);
    }
}

TEST_F(ProgramRunner, AProbeThatFailsNeverStopsTheStart) {
    runtime::init_descriptor_table();
    fake::add_program("C:\\KVRA\\NUVOR.EXE", [](const fake::spawned&) { return 7u; }, fake::pe_image(0x014C));
    // Opening the program file for reading is refused with OS error 32, so the header cannot be
    // read. The start still goes ahead and ends with exit code 7.
    fake::os().refusals[fake::normalise("C:\\KVRA\\NUVOR.EXE")] = {platform::access_read, 32};
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), 7);
    // The refused probe leaves no error behind.
    expect_error(0, 0);
    fake::os().refusals.clear();
    // In the second run the open succeeds, but the first read_file fails with OS error 23.
    fake::inject({"read_file", 1, 23});
    EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", ""), 7);
    expect_error(0, 0);
    ASSERT_EQ(fake::os().started.size(), 2u);
    // The header of this 32-bit program was not read: the block has the controller's own width.
    for (const auto& child : fake::os().started)
        EXPECT_EQ(child.block.size(), 4u + (1u + static_cast<unsigned>(runtime::native_handle_width)) * 3);
    // The probe closed the file even after its read failed.
    EXPECT_EQ(fake::open_handle_of("C:\\KVRA\\NUVOR.EXE"), platform::no_handle);
}

TEST_F(ProgramRunner, WaitsThenClosesTheProcessHandleBeforeTheThreadHandle) {
    program("C:\\KVRA\\P.EXE", 1);
    EXPECT_EQ(runners::run_program("C:\\KVRA\\P.EXE", ""), 1);
    list ops;
    // Existence tests are left out, so only the open, read, create, wait and close calls are
    // compared, in order.
    for (const auto& c : fake::os().calls)
        if (c.op != "file_exists") ops.push_back(c.op);
    // The program file's header is read (and the file closed) before the creation.
    EXPECT_EQ(ops, (list{"create_file", "get_file_type", "read_file", "close_handle", "create_process",
                         "wait_for_process", "get_exit_code", "close_handle", "close_handle"}));
    const auto& calls = fake::os().calls;
    // calls[size-4] is the wait, so the first of the two closes is on the process handle and the
    // last one is on the other handle.
    EXPECT_EQ(calls[calls.size() - 2].h, calls[calls.size() - 4].h);  // the process handle first
    EXPECT_NE(calls[calls.size() - 1].h, calls[calls.size() - 2].h);
}

// A child that was started but whose end cannot be learned is a failed start: its exit code is
// unknown, so it must not pass for one it did not give.
TEST_F(ProgramRunner, AFailedWaitOrExitCodeQueryIsAFailedStartWithBothHandlesClosed) {
    // Each case holds the call made to fail, its OS error, the error code that error maps to, and
    // the calls expected from the creation on. A failed wait skips the exit-code query, and both
    // handles are closed either way.
    struct {
        const char* op;
        std::uint32_t os_error;
        int error_code;
        list ops;  // the calls from the creation on
    } const cases[] = {
        {"wait_for_process", 6, 9, {"create_process", "wait_for_process", "close_handle", "close_handle"}},
        {"wait_for_process", 87, 22, {"create_process", "wait_for_process", "close_handle", "close_handle"}},
        {"get_exit_code", 5, 13, {"create_process", "wait_for_process", "get_exit_code", "close_handle", "close_handle"}},
        {"get_exit_code", 6, 9, {"create_process", "wait_for_process", "get_exit_code", "close_handle", "close_handle"}},
        // Errors that mean "not found" elsewhere: the child has run all the same.
        {"wait_for_process", 3, 2, {"create_process", "wait_for_process", "close_handle", "close_handle"}},
        {"get_exit_code", 2, 2, {"create_process", "wait_for_process", "get_exit_code", "close_handle", "close_handle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.os_error));
        fresh();
        environment({"PATH=C:\\A"});
        program("C:\\KVRA\\NUVOR.EXE", 5);
        program("C:\\A\\C:\\KVRA\\NUVOR.EXE", 6);  // a failed wait is no missing file: never searched for
        fake::inject({c.op, 1, c.os_error});
        EXPECT_EQ(runners::run_program("C:\\KVRA\\NUVOR.EXE", "-s"), -1);
        expect_error(c.error_code, c.os_error);
        EXPECT_EQ(command_lines(), list{"C:\\KVRA\\NUVOR.EXE -s"});
        list ops;
        platform::handle waited = platform::no_handle;
        bool created = false;
        // Collects every op from the first create_process on, and remembers the handle passed to
        // the wait, which is the process handle.
        for (const auto& call : fake::os().calls) {
            created = created || call.op == "create_process";
            if (created) ops.push_back(call.op);
            if (call.op == "wait_for_process") waited = call.h;
        }
        EXPECT_EQ(ops, c.ops);
        const auto& calls = fake::os().calls;
        ASSERT_GE(calls.size(), 2u);
        // The process handle is closed second to last, and the thread handle last and exactly
        // once.
        EXPECT_EQ(calls[calls.size() - 2].h, waited);  // the process handle first, then the thread's
        EXPECT_NE(calls[calls.size() - 1].h, waited);
        EXPECT_EQ(fake::count_calls("close_handle", calls[calls.size() - 1].h), 1);
        expect_nothing_written();
    }
}

TEST_F(ProgramRunner, SecondBytesOfDoubleByteCharactersAreNoSlashes) {
    // 0x81 is made a lead byte of the fake code page. init_code_page must run so the runtime sees
    // it before the name is split.
    fake::os().lead_bytes = {0x81};
    runtime::init_code_page();
    environment({"PATH=C:\\A"});
    EXPECT_EQ(runners::run_program("X\x81/Y.EXE", ""), -1);
    // "\x81/" is one character: the name is bare and has no '/', so PATH is searched.
    EXPECT_EQ(probes(), (list{".\\X\x81/Y.EXE", "C:\\A\\X\x81/Y.EXE"}));
}

}  // namespace
