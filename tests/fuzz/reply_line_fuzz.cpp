// libFuzzer target for the pause reply on redirected standard input, over the real pause, reply
// reader, console input buffer and command runner on the fake OS.
//
// Input: byte 0 holds the number of scripted read sizes (low 4 bits) and, in its high 4 bits, the
// number of a read that fails (0: none); with a failing read, two bytes follow (which error, how
// many bytes it still moves); then the read sizes, one byte each; the rest is standard input.
// The controller pauses until the run ends. Each input is also run through a model of the rules
// written here, from the reply rules alone, and the two must agree:
//   - standard input is consumed in order, by the reads the model makes and no others;
//   - a line of more than 128 characters is never run;
//   - every reply that runs is its line up to a zero byte, less trailing blanks and tabs, and
//     every line that has two or more characters left runs;
//   - the run ends with status 1 and exactly one report, F6501 or F6500 against CON.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/pause_stop.h"
#include "fake/fake_platform.h"
#include "fuzz_check.h"
#include "recordio/list_write.h"
#include "recordio/record_io_start.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "shared/console_texts.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;

const std::string shell = "C:\\SHELL.EXE";
const std::string shell_prefix = shell + " /c ";
const std::string& prompt = sc::testing::prompt;
const std::string& too_long_line = sc::testing::reply_too_long;
const std::string end_report = "\r\nrun-time error F6501: WRITE(CON)\r\n- end of file\r\n";
const std::string failed_report = "\r\nrun-time error F6500: WRITE(CON)\r\n- read failed\r\n";
constexpr std::uint32_t broken_pipe = 109;  // a pipe's writer has gone: the end of input
const std::uint32_t read_errors[] = {5, 6, broken_pipe, 995};
constexpr std::size_t block_size = 132;
constexpr std::size_t reply_limit = 128;
constexpr char ctrl_z = 26;

struct scenario {
    std::deque<std::uint32_t> read_sizes;
    int failing_read = 0;  // 1 = the first read of standard input; 0 = none fails
    std::uint32_t failure = 0;
    std::uint32_t failure_moves = 0;  // bytes the failing read still takes from the stream
    std::string input;
};

bool parse(const std::uint8_t* data, std::size_t size, scenario& s) {
    if (size < 1) return false;
    std::size_t at = 1;
    const int sizes = data[0] & 0x0F;
    s.failing_read = data[0] >> 4;
    if (s.failing_read) {
        if (size < at + 2) return false;
        s.failure = read_errors[data[at] % std::size(read_errors)];
        s.failure_moves = data[at + 1] % 140;
        at += 2;
    }
    if (size < at + static_cast<std::size_t>(sizes)) return false;
    for (int i = 0; i < sizes; ++i) s.read_sizes.push_back(data[at++]);
    s.input.assign(reinterpret_cast<const char*>(data + at), size - at);
    return true;
}

// What the run should come to, worked out from the rules for redirected replies: standard input
// is read in blocks of at most 132 bytes when the buffer is empty; a short block not ending in LF
// gets one; a block whose third byte from the end is Ctrl-Z ends the input after the bytes before
// it; a full block that ends inside a line still ends that line once at the end of input.
struct expected_run {
    std::vector<std::string> runs;  // replies run, in order
    std::string output;             // standard output after the first record
    std::string report;
    std::size_t consumed = 0;       // bytes taken from standard input
    int reads = 0;                  // reads of standard input
    int pauses = 0;                 // pauses that returned
};

class model_input {
public:
    explicit model_input(const scenario& s) : s_(s), sizes_(s.read_sizes) {}

    enum class result { byte, end, failed };

    result next(char& byte) {
        if (at_ < block_.size()) {
            byte = block_[at_++];
            return result::byte;
        }
        block_.clear();
        at_ = 0;
        if (ended_) return result::end;
        ++reads;
        std::size_t limit = block_size;
        if (!sizes_.empty()) {
            limit = std::min<std::size_t>(limit, sizes_.front());
            sizes_.pop_front();
        }
        const bool fails = reads == s_.failing_read;
        if (fails) limit = std::min<std::size_t>(limit, s_.failure_moves);
        std::string chunk = s_.input.substr(consumed, limit);
        consumed += chunk.size();
        if (fails) return s_.failure == broken_pipe ? end_of_input(byte) : result::failed;
        if (chunk.size() > 2 && chunk[chunk.size() - 3] == ctrl_z) {
            chunk.resize(chunk.size() - 3);
            ended_ = true;
        }
        if (chunk.empty()) return end_of_input(byte);
        if (chunk.size() < block_size && chunk.back() != '\n') chunk += '\n';
        mid_line_ = chunk.size() == block_size && chunk.back() != '\n';
        block_ = chunk;
        at_ = 1;
        byte = block_[0];
        return result::byte;
    }

    int reads = 0;
    std::size_t consumed = 0;

private:
    result end_of_input(char& byte) {
        ended_ = true;
        if (!mid_line_) return result::end;
        mid_line_ = false;
        block_ = "\n";
        at_ = 1;
        byte = '\n';
        return result::byte;
    }

    const scenario& s_;
    std::deque<std::uint32_t> sizes_;
    std::string block_;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool mid_line_ = false;
};

expected_run model(const scenario& s) {
    expected_run e;
    model_input in(s);
    for (;;) {
        e.output += "\r\n" + prompt;  // the first record left its line open
        std::string line;
        model_input::result r = model_input::result::byte;
        char c = 0;
        for (;;) {
            r = in.next(c);
            if (r != model_input::result::byte || c == '\n') break;
            if (c == '\r') {
                // The byte after it is dropped; a failed read of it fails like any other read.
                char dropped = 0;
                if (in.next(dropped) == model_input::result::failed) r = model_input::result::failed;
                break;
            }
            line += c;
        }
        if (r != model_input::result::byte) {
            e.report = r == model_input::result::end ? end_report : failed_report;
            e.output += "\r\n";  // the line end at exit
            break;
        }
        ++e.pauses;
        if (line.size() > reply_limit) {
            e.output += too_long_line;
            continue;
        }
        line = line.substr(0, line.find('\0'));  // a command line ends at a zero byte
        std::size_t keep = line.find_last_not_of(" \t");
        line.resize(keep == std::string::npos ? 0 : keep + 1);
        if (line.size() >= 2) e.runs.push_back(line);
    }
    e.consumed = in.consumed;
    e.reads = in.reads;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scenario s;
    if (!parse(data, size, s)) return 0;
    const expected_run expected = model(s);

    sc::testing::reset_everything();
    fake::state& fos = fake::os();
    fos.streams[0].type = platform::file_type::disk;
    fos.streams[0].input = s.input;
    fos.streams[0].read_sizes = s.read_sizes;
    fos.environment = std::vector<std::string>{"COMSPEC=" + shell};
    std::vector<std::string> commands;
    fake::add_program(shell, [&commands](const fake::spawned& child) {
        commands.push_back(child.command_line);
        return 0u;
    });
    if (s.failing_read)
        fake::inject({"read_file", s.failing_read, s.failure, s.failure_moves, false, false, fake::std_handle(0)});

    std::uint32_t status = 0;
    bool ended = false;
    int pauses = 0;
    const std::optional<std::uint32_t> end = sc::testing::exit_status_of([&] {
        runtime::init_descriptor_table();
        runtime::init_environment_table();
        runtime::init_exit_routines();
        recordio::init_units();
        // A record first, so that the end is reported under a write statement, as in a run.
        recordio::list_write_begin(recordio::console_output_unit);
        recordio::list_write_end();
        fos.streams[1].output.clear();
        for (; pauses <= expected.pauses; ++pauses) console::pause_program();
    });
    ended = end.has_value();
    status = end.value_or(status);

    CHECK(ended && status == 1 && pauses == expected.pauses);
    CHECK(fos.streams[2].output == expected.report);
    CHECK(fos.streams[1].output == expected.output);
    std::vector<std::string> runs;
    for (const std::string& line : commands) {
        CHECK(line.compare(0, shell_prefix.size(), shell_prefix) == 0);
        runs.push_back(line.substr(shell_prefix.size()));
        CHECK(runs.back().size() <= reply_limit);
    }
    CHECK(runs == expected.runs);
    // Consumed in order: what is left is the input less the model's prefix, taken by as many
    // reads of at most one block as the model made. (Other reads are of the interpreter's file
    // header, before it starts.)
    CHECK(fos.streams[0].input == s.input.substr(expected.consumed));
    const platform::handle in = fake::std_handle(0);
    int reads = 0;
    for (const fake::call& c : fos.calls)
        if (c.op == "read_file" && c.h == in) {
            CHECK(c.count <= block_size);
            ++reads;
        }
    CHECK(reads == expected.reads);

    sc::testing::reset_everything();
    return 0;
}
