// The pause for a reply line and the stop: what reaches standard output, which replies run as
// commands, the two ways of reading the reply, and how input that ends is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_text.h"
#include "console/pause_stop.h"
#include "console/reply_line.h"
#include "fake/fake_platform.h"
#include "recordio/list_write.h"
#include "recordio/record_io_start.h"
#include "recordio/record_io_state.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "shared/console_texts.h"
#include "support/fresh_process.h"

namespace sc::console {
namespace {

using sc::testing::prompt;
using sc::testing::stop_line;
const std::string& too_long = sc::testing::reply_too_long;
const std::string shell = "C:\\SHELL.EXE";
constexpr std::uint32_t no_exit = 0xDEADBEEF;

class pause_stop : public ::testing::Test {
protected:
    std::vector<std::string> commands;  // command lines the interpreter was started with

    void SetUp() override { sc::testing::reset_everything(); }
    void TearDown() override { sc::testing::reset_everything(); }

    // Start-up with standard input of this type holding `input`, standard output to a file.
    void start(platform::file_type input_type, const std::string& input, std::deque<std::uint32_t> read_sizes = {}) {
        fake::os().streams[0].type = input_type;
        fake::os().streams[0].input = input;
        fake::os().streams[0].read_sizes = std::move(read_sizes);
        fake::os().environment = std::vector<std::string>{"COMSPEC=" + shell};
        fake::add_program(shell, [this](const fake::spawned& s) {
            commands.push_back(s.command_line);
            return 0u;
        });
        sc::testing::reset_process();
        runtime::init_descriptor_table();
        runtime::init_environment_table();
        runtime::init_exit_routines();
        recordio::init_units();
    }

    // Runs `step`; the exit status if it ended the process, else no_exit.
    static std::uint32_t status_of(const std::function<void()>& step) {
        return testing::exit_status_of(step).value_or(no_exit);
    }

    static std::string out() { return fake::os().streams[1].output; }
    static std::string err() { return fake::os().streams[2].output; }
    static std::string run_of(const std::string& reply) { return "C:\\SHELL.EXE /c " + reply; }

    static void console_record(const std::string& text) {
        recordio::list_write_begin(recordio::console_output_unit);
        recordio::list_write_text(text.data(), static_cast<std::int32_t>(text.size()));
        recordio::list_write_end();
    }
};

struct reply_case {
    const char* name;
    std::string input;
    int pauses;
    std::vector<std::string> runs;  // replies run as commands, in order
    std::string output;             // standard output after the start
    std::string error;              // standard error
    std::uint32_t status;           // exit status, or no_exit
};

TEST_F(pause_stop, RedirectedReplies) {
    const std::string x128(128, 'a'), x129(129, 'b'), x200(200, 'c');
    const std::string end_report = "\r\nrun-time error F6501: WRITE(CON)\r\n- end of file\r\n";
    // A record left its line open before the first pause; each pause ends the line before its
    // prompt, and the line stays marked, so an exit ends it once more.
    const std::string pause = "\r\n" + prompt;
    // A last line that, with the line before, fills one 132-byte read exactly.
    const std::string first = "echo one\r\n", last(132 - first.size(), 'z');
    const std::string last_trimmed = "echo " + std::string(last.size() - 5, 'z');
    const reply_case cases[] = {
        {"empty line", "\r\n", 1, {}, pause, "", no_exit},
        {"blanks and tabs", " \t \t\r\n", 1, {}, pause, "", no_exit},
        {"one character", "x\r\n", 1, {}, pause, "", no_exit},
        {"one character and blanks", "x   \r\n", 1, {}, pause, "", no_exit},
        {"leading blank kept", " x\r\n", 1, {" x"}, pause, "", no_exit},
        {"command", "dir\r\n", 1, {"dir"}, pause, "", no_exit},
        {"trailing blanks cut", "dir \t \r\n", 1, {"dir"}, pause, "", no_exit},
        {"LF alone ends a line", "dir\nver\n", 2, {"dir", "ver"}, pause + pause, "", no_exit},
        {"CR drops the byte after it", "dir\rXver\r\n", 2, {"dir", "ver"}, pause + pause, "", no_exit},
        {"128 characters run", x128 + "\r\n", 1, {x128}, pause, "", no_exit},
        {"129 characters never run", x129 + "\r\n", 1, {}, pause + too_long, "", no_exit},
        {"200 characters, then the next line", x200 + "\r\ndir\r\n", 2, {"dir"}, pause + too_long + pause, "",
         no_exit},
        {"last line without line end", "dir", 1, {"dir"}, pause, "", no_exit},
        {"CR as the last byte", "dir\r", 1, {"dir"}, pause, "", no_exit},
        {"CR as the last byte, then the end", "dir\r", 2, {"dir"}, pause + pause + "\r\n", end_report, 1},
        {"empty input", "", 1, {}, pause + "\r\n", end_report, 1},
        {"Ctrl-Z line", "\x1a\r\n", 1, {}, pause + "\r\n", end_report, 1},
        {"Ctrl-Z after a line in the same read", "dir\r\n\x1a\r\n", 1, {"dir"}, pause, "", no_exit},
        {"Ctrl-Z after a line, then the end", "dir\r\n\x1a\r\n", 2, {"dir"}, pause + pause + "\r\n", end_report, 1},
        {"exhausted input", "dir\r\n", 2, {"dir"}, pause + pause + "\r\n", end_report, 1},
        {"last line ends a full read", first + last_trimmed, 2, {"echo one", last_trimmed}, pause + pause, "",
         no_exit},
        // A command line cannot hold a zero byte: the reply ends at one, before the two-character rule.
        {"a zero byte ends the reply", std::string("dir\0 /s\r\n", 9), 1, {"dir"}, pause, "", no_exit},
        {"one character before a zero byte", std::string("x\0yz\r\n", 6), 1, {}, pause, "", no_exit},
        {"a zero byte first", std::string("\0dir\r\n", 6), 1, {}, pause, "", no_exit},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.name);
        sc::testing::reset_everything();
        commands.clear();
        start(platform::file_type::disk, c.input);
        console_record("");  // the pause's end of input is reported under the last statement's kind
        fake::os().streams[1].output.clear();
        std::uint32_t status = status_of([&] {
            for (int i = 0; i < c.pauses; ++i) pause_program();
        });
        std::vector<std::string> expected_runs;
        for (const std::string& r : c.runs) expected_runs.push_back(run_of(r));
        EXPECT_EQ(commands, expected_runs);
        EXPECT_EQ(out(), c.output);
        EXPECT_EQ(err(), c.error);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(pause_stop, RedirectedRepliesAreReadInBlocksOf132) {
    start(platform::file_type::disk, std::string(140, 'q') + "\r\ndir\r\n");
    pause_program();
    pause_program();
    EXPECT_EQ(commands, std::vector<std::string>{run_of("dir")});
    EXPECT_EQ(out(), prompt + too_long + prompt);
    int reads = 0;  // of standard input (starting the command reads the interpreter's file header too)
    for (const fake::call& c : fake::os().calls) {
        if (c.op == "read_file" && c.h == fake::std_handle(0)) {
            ++reads;
            EXPECT_EQ(c.count, 132u);
        }
    }
    EXPECT_EQ(reads, 2);
}

TEST_F(pause_stop, FailedRedirectedReadEndsTheRun) {
    start(platform::file_type::disk, "dir\r\n");
    console_record("");
    fake::inject({"read_file", 1, 6 /* invalid handle */});
    std::uint32_t status = status_of([] { pause_program(); });
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(err(), "\r\nrun-time error F6500: WRITE(CON)\r\n- read failed\r\n");
    EXPECT_TRUE(commands.empty());
}

// The byte after a CR must be read and dropped. When the CR is the last byte of a full read and
// the read for the byte after it fails (rather than finding the end of the input), the run ends
// as for any failed read, and the reply is not run.
TEST_F(pause_stop, AFailedReadOfTheByteAfterACrEndsTheRun) {
    const std::string reply(128, 'd');
    start(platform::file_type::disk, "x\r\n" + reply + "\r\n", {132});
    console_record("");
    fake::inject({"read_file", 2, 6 /* invalid handle */});
    std::uint32_t status = status_of([] {
        pause_program();
        pause_program();
    });
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(err(), "\r\nrun-time error F6500: WRITE(CON)\r\n- read failed\r\n");
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(fake::count_calls("read_file"), 2);
}

struct console_case {
    const char* name;
    std::vector<std::string> reads;  // what each console read delivers
    int pauses;
    std::vector<std::string> runs;
    std::string output;
};

TEST_F(pause_stop, ConsoleReplies) {
    const std::string x126(126, 'k');
    const std::string x128(128, 'm');
    const std::string y128(128, 'y');  // the middle of a long line: no line end in it
    const console_case cases[] = {
        {"command", {"dir\r\n"}, 1, {"dir"}, prompt},
        {"empty line", {"\r\n"}, 1, {}, prompt},
        {"one character", {"x\r\n"}, 1, {}, prompt},
        {"blanks cut, leading blank kept", {" ver  \r\n"}, 1, {" ver"}, prompt},
        {"126 characters fill the read and run", {x126 + "\r\n"}, 1, {x126}, prompt},
        {"a longer line is not run, nor its rest", {x128, "tail\r\n", "dir\r\n"}, 2, {"dir"}, prompt + too_long + prompt},
        {"a rest that takes several reads is all read away", {x128, y128, "tail\r\n", "dir\r\n"}, 2, {"dir"},
         prompt + too_long + prompt},
        {"a rest that fills its read with the line end", {x128, std::string(126, 'y') + "\r\n", "dir\r\n"}, 2, {"dir"},
         prompt + too_long + prompt},
        {"a line feed alone", {"\n"}, 1, {}, prompt},
        {"one byte without line end", {"x"}, 1, {}, prompt},
        {"nothing read", {""}, 1, {}, prompt},
        {"a zero byte ends the reply", {std::string("ver\0 x\r\n", 8)}, 1, {"ver"}, prompt},
        {"a zero byte after one character", {std::string("v\0er\r\n", 7)}, 1, {}, prompt},
    };
    for (const console_case& c : cases) {
        SCOPED_TRACE(c.name);
        sc::testing::reset_everything();
        commands.clear();
        std::string input;
        std::deque<std::uint32_t> sizes;
        for (const std::string& r : c.reads) {
            input += r;
            sizes.push_back(static_cast<std::uint32_t>(r.size()));
        }
        start(platform::file_type::character, input, sizes);
        for (int i = 0; i < c.pauses; ++i) pause_program();
        std::vector<std::string> expected_runs;
        for (const std::string& r : c.runs) expected_runs.push_back(run_of(r));
        EXPECT_EQ(commands, expected_runs);
        EXPECT_EQ(out(), c.output);
        EXPECT_EQ(err(), "");
        // One read of standard input of at most 128 bytes per line.
        std::size_t stdin_reads = 0;
        for (const fake::call& call : fake::os().calls) {
            if (call.op == "read_file" && call.h == fake::std_handle(0)) {
                EXPECT_EQ(call.count, 128u);
                ++stdin_reads;
            }
        }
        EXPECT_EQ(stdin_reads, c.reads.size());
    }
}

TEST_F(pause_stop, FailedConsoleReadIsAnEmptyReply) {
    start(platform::file_type::character, "dir\r\n", {5});
    fake::inject({"read_file", 1, 21 /* not ready */});
    EXPECT_EQ(status_of([] { pause_program(); }), no_exit);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(out(), prompt);
}

TEST_F(pause_stop, PauseWithAMessage) {
    start(platform::file_type::disk, "\r\n");
    pause_program("Insert disk 2");
    EXPECT_EQ(out(), "Insert disk 2\r\n");
}

TEST_F(pause_stop, StopWithoutAnyRecordWritesOnlyTheStopLine) {
    start(platform::file_type::disk, "");
    EXPECT_EQ(status_of([] { stop_program(); }), 0u);
    EXPECT_EQ(out(), stop_line);
    EXPECT_EQ(err(), "");
}

TEST_F(pause_stop, StopAfterARecordEndsTheLineAndTheExitEndsItOnceMore) {
    start(platform::file_type::disk, "");
    console_record("END OF SET CONTROL PROGRAM");
    EXPECT_EQ(status_of([] { stop_program(); }), 0u);
    EXPECT_EQ(out(), "END OF SET CONTROL PROGRAM\r\n" + stop_line + "\r\n");
}

TEST_F(pause_stop, StopWhoseLastLineEndCannotBeWrittenDoesNotEndAsASuccess) {
    start(platform::file_type::disk, "");
    console_record("END OF SET CONTROL PROGRAM");
    fake::inject({"write_file", 3, 112 /* disk full */});  // the line end written at exit
    EXPECT_EQ(status_of([] { stop_program(); }), 1u);
    EXPECT_EQ(out(), "END OF SET CONTROL PROGRAM\r\n" + stop_line);
    EXPECT_EQ(err(), "\r\nrun-time error F6422: CLOSE(CON)\r\n- disk full\r\n");
}

TEST_F(pause_stop, StopWithAStopCode) {
    start(platform::file_type::disk, "");
    EXPECT_EQ(status_of([] { stop_program("7"); }), 0u);
    EXPECT_EQ(out(), "7\r\n");
}

TEST_F(pause_stop, RecordAfterAPauseBeginsWithItsOwnLineEnd) {
    start(platform::file_type::disk, "\r\n");
    console_record("ABNORMAL END");
    pause_program();
    console_record("END OF CALCUALTING SET");
    EXPECT_EQ(out(), "ABNORMAL END\r\n" + prompt + "\r\nEND OF CALCUALTING SET");
    // Each pause line is written whole, with no record held back: at most two writes a record.
    EXPECT_TRUE(recordio::console_output().pending_line_end());
}

}  // namespace
}  // namespace sc::console
