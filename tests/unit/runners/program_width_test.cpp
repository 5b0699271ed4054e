// The child's handle width from its program image: the PE header parse over bytes, and the probe
// of a program file on the fake OS (what it opens and reads, that every failure falls back to the
// controller's own width, and that it leaves the error state alone).
#include <map>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "runners/program_width.h"
#include "runtime/handover_block.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using bytes = std::vector<std::uint8_t>;

// Turns a string into bytes, one per char, so text and PE images can be written as strings.
bytes of(const std::string& s) { return bytes(s.begin(), s.end()); }
// Cuts b to n bytes. If n is larger it pads with zero bytes, as resize does.
bytes first(bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// A DOS header with e_lfanew = `at` (64 or more), then `pe` at that offset and nothing after it.
bytes image(std::uint32_t at, const std::string& pe) {
    // At least 64 bytes, so the 4 bytes at 0x3C, where the offset is stored low byte first, always
    // fit. An offset of 0x80 puts 0x80 at 0x3C and zeros in the next three bytes.
    bytes out(std::max<std::size_t>(64, at), 0);
    out[0] = 'M';
    out[1] = 'Z';
    for (int i = 0; i < 4; ++i) out[0x3C + i] = static_cast<std::uint8_t>(at >> (8 * i));
    // For at of 64 or more this keeps the size, so the PE bytes start exactly at offset at, with
    // zeros before them.
    out.resize(at);
    out.insert(out.end(), pe.begin(), pe.end());
    return out;
}

// Four signature bytes, "PE" and two zeros, then the 2-byte machine field low byte first. The
// length is given because the string holds zero bytes. The machine values match the known map
// below.
const std::string pe_i386("PE\0\0\x4C\x01", 6);
const std::string pe_x64("PE\0\0\x64\x86", 6);
const std::string pe_arm64("PE\0\0\x64\xAA", 6);
const std::string pe_arm32("PE\0\0\xC4\x01", 6);  // 32-bit ARM: neither width is known to fit

// The width read from a file holding `image`, opened as the product opens a program file.
int width_of_file_holding(const bytes& image, int own_width) {
    // Resets the fake before each read, so files, calls and faults from an earlier read do not
    // carry over.
    sc::testing::reset_everything();
    fake::add_file("C:\\KVRA\\NUVOR.EXE", std::string(image.begin(), image.end()));
    platform::handle h = platform::create_file("C:\\KVRA\\NUVOR.EXE", platform::access_read, platform::creation::open_existing);
    // The handle is opened and closed here, around the width read, as a program file would be
    // opened for reading.
    int width = runners::handle_width_of_file(h, own_width);
    platform::close_handle(h);
    return width;
}

class ProgramWidth : public sc::testing::ProcessTest {
protected:
    static std::vector<std::string> ops() {
        std::vector<std::string> out;
        for (const auto& c : fake::os().calls) out.push_back(c.op);
        return out;
    }
};

TEST_F(ProgramWidth, TheMachineFieldOfThePeHeaderGivesTheWidth) {
    // Each case gives the width with a parent width of 8 and of 4. Where the two differ, the image
    // gave no known machine and the parent's own width came back.
    struct {
        const char* what;
        bytes head;
        int width_when_own_is_8;
        int width_when_own_is_4;
    } const cases[] = {
        {"i386", image(0x80, pe_i386), 4, 4},
        {"x64", image(0x80, pe_x64), 8, 8},
        {"arm64", image(0x80, pe_arm64), 8, 8},
        {"another machine", image(0x80, pe_arm32), 8, 4},
        {"header right after the DOS header", image(0x40, pe_i386), 4, 4},
        {"no PE signature", image(0x80, std::string("PX\0\0\x4C\x01", 6)), 8, 4},
        {"signature without its zero bytes", image(0x80, "PE\x4C\x01\x4C\x01"), 8, 4},
        {"machine field cut off", image(0x80, std::string("PE\0\0\x4C", 5)), 8, 4},
        {"e_lfanew at the end", first(image(0x80, pe_i386), 0x80), 8, 4},
        {"e_lfanew far past the end", [] { bytes b = image(0x80, pe_i386); b[0x3F] = 0xFF; return b; }(), 8, 4},
        {"not MZ", of("#!/bin/sh\n" + std::string(100, ' ')), 8, 4},
        {"a command file", of("@echo off\r\ncopy a b\r\n"), 8, 4},
        {"shorter than a DOS header", first(image(0x80, pe_i386), 63), 8, 4},
        {"empty", {}, 8, 4},
        {"header past the first read", image(0x400, pe_i386), 4, 4},
        {"header past the first read, cut off", first(image(0x400, pe_x64), 0x403), 8, 4},
    };
    // Each image is written to a fresh file and read twice, once per parent width. The 0x400 cases
    // show that a header beyond the first read is still found, and that one cut to 3 bytes there
    // falls back.
    for (const auto& c : cases) {
        EXPECT_EQ(width_of_file_holding(c.head, 8), c.width_when_own_is_8) << c.what;
        EXPECT_EQ(width_of_file_holding(c.head, 4), c.width_when_own_is_4) << c.what;
    }
    // width_of_file_holding resets only before its read, so the last file is cleared here as well.
    sc::testing::reset_everything();
}

// Every value of the machine field, 0 to 0xFFFF, at both widths of the parent, against the tests'
// own list of machines and widths: a machine added to the program alone fails here.
TEST_F(ProgramWidth, EveryMachineFieldValueGivesTheWidthTheTestsExpect) {
    // Machine values with a fixed width. Every other value must give the parent's own width.
    const std::map<std::uint16_t, int> known = {{0x014C, 4}, {0x8664, 8}, {0xAA64, 8}};
    int wrong = 0;
    // Stops after ten mismatches to keep the output short.
    for (std::uint32_t machine = 0; machine <= 0xFFFF && wrong < 10; ++machine) {
        // The signature and its two zeros, then the machine value low byte first.
        const std::uint8_t header[6] = {'P', 'E', 0, 0, static_cast<std::uint8_t>(machine & 0xFF),
                                        static_cast<std::uint8_t>(machine >> 8)};
        for (int own : {4, 8}) {
            auto found = known.find(static_cast<std::uint16_t>(machine));
            const int expected = found == known.end() ? own : found->second;
            const int width = runners::handle_width_of_pe_header(header, sizeof header, own);
            if (width == expected) continue;
            ++wrong;
            ADD_FAILURE() << "machine 0x" << std::hex << machine << std::dec << " from a " << own
                          << "-byte parent gives " << width << ", the tests expect " << expected;
        }
    }
}

TEST_F(ProgramWidth, ThePartsOfTheParseSayWhereAndWhat) {
    bytes b = image(0x1234, pe_i386);
    // 64 bytes, the DOS header alone, are enough to read the offset. One byte fewer, or no bytes
    // at all, gives no offset.
    ASSERT_EQ(runners::pe_header_offset(b.data(), 64), 0x1234u);  // only the DOS header is needed
    EXPECT_EQ(runners::pe_header_offset(b.data(), 63), std::nullopt);
    EXPECT_EQ(runners::pe_header_offset(nullptr, 0), std::nullopt);
    // Six bytes from the offset hold the signature and the machine. Five cut the machine field, so
    // the parent's 8 comes back.
    EXPECT_EQ(runners::handle_width_of_pe_header(b.data() + 0x1234, 6, 8), 4);
    EXPECT_EQ(runners::handle_width_of_pe_header(b.data() + 0x1234, 5, 8), 8);
    EXPECT_EQ(runners::handle_width_of_pe_header(nullptr, 0, 4), 4);
}

TEST_F(ProgramWidth, ReadsTheHeaderWithOneOpenAndAtMostTwoReads) {
    using list = std::vector<std::string>;
    // One read when the header lies within the first read. A seek and a second read when it lies
    // beyond the first read or across its end.
    const list one_read = {"create_file", "get_file_type", "read_file", "close_handle"};
    const list two_reads = {"create_file", "get_file_type", "read_file", "set_file_pointer", "read_file", "close_handle"};
    struct {
        const char* what;
        std::string name;
        std::string file;
        int width;
        list calls;
    } const cases[] = {
        {"i386", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C), 4, one_read},
        {"x64", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x8664), 8, one_read},
        {"arm64", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0xAA64), 8, one_read},
        {"i386, header beyond the first read", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C, 0x2000), 4, two_reads},
        {"i386, header across the end of the first read", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C, 508), 4, two_reads},
        {"header beyond a short file", "C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C).substr(0, 0x80), 8, one_read},
        {"not a PE image", "C:\\KVRA\\NUVOR.EXE", "MZ", 8, one_read},
        {"an empty file", "C:\\KVRA\\NUVOR.EXE", "", 8, one_read},
        // Whatever they hold, these are not read.
        {"a .bat file", "C:\\KVRA\\RUN.BAT", fake::pe_image(0x014C), 8, {}},
        {"a .cmd file", "C:\\KVRA\\run.cmd", fake::pe_image(0x014C), 8, {}},
        {"a .com file", "C:\\KVRA\\Tool.Com", fake::pe_image(0x014C), 8, {}},
        {"a missing file", "C:\\KVRA\\GONE.EXE", "", 8, {"create_file"}},
    };
    for (const auto& c : cases) {
        fresh();
        // The missing-file case registers nothing, so its open fails, and with no handle nothing
        // is closed.
        if (c.what != std::string("a missing file")) fake::add_file(c.name, c.file);
        // Names ending in .bat, .cmd and .com, in any letter case, are never opened and get the
        // table's width of 8 with no call at all.
        EXPECT_EQ(runners::handle_width_for_program(c.name), c.width) << c.what;
        EXPECT_EQ(ops(), c.calls) << c.what;
        // After every case, no handle to the file is left open.
        EXPECT_EQ(fake::open_handle_of(c.name), platform::no_handle) << c.what;
        if (!fake::os().calls.empty()) {
            // The first call's count field carries the access mode, which must be read access
            // alone.
            EXPECT_EQ(fake::os().calls[0].count, platform::access_read) << c.what;  // opened for reading only
        }
    }
}

TEST_F(ProgramWidth, AFailedProbeFallsBackQuietlyAndLeavesTheErrorStateAsItWas) {
    // Fields: a label, where the PE header sits, a fault to inject, whether opening is refused,
    // and how many closes follow. A failed open closes nothing, and any later failure closes the
    // one handle.
    struct {
        const char* what;
        std::uint32_t header_at;
        fake::fault fault;
        bool refuse_open;
        int closes;
    } const cases[] = {
        {"open refused", 0x80, {}, true, 0},
        {"open failing", 0x80, {"create_file", 1, 32}, false, 0},
        {"first read failing", 0x80, {"read_file", 1, 23}, false, 1},
        {"second read failing", 0x2000, {"read_file", 2, 23}, false, 1},
        {"seek failing", 0x2000, {"set_file_pointer", 1, 87}, false, 1},
    };
    for (const auto& c : cases) {
        fresh();
        // An offset of 0x2000 puts the header past the first read, so the seek and the second read
        // are reached.
        fake::add_file("C:\\KVRA\\NUVOR.EXE", fake::pe_image(0x014C, c.header_at));
        if (c.refuse_open) fake::os().refusals[fake::normalise("C:\\KVRA\\NUVOR.EXE")] = {platform::access_read, 5};
        if (!c.fault.op.empty()) fake::inject(c.fault);
        runtime::last_error_state() = runtime::error::from_os(2);  // left from an earlier failure
        // Every failure gives native_handle_width and keeps the stale error state set above.
        EXPECT_EQ(runners::handle_width_for_program("C:\\KVRA\\NUVOR.EXE"), runtime::native_handle_width) << c.what;
        EXPECT_EQ(runtime::last_error_state().error_code, 2) << c.what;
        EXPECT_EQ(runtime::last_error_state().os_error, 2u) << c.what;
        EXPECT_EQ(fake::open_handle_of("C:\\KVRA\\NUVOR.EXE"), platform::no_handle) << c.what;
        // There is only one open attempt: a failure is not retried.
        EXPECT_EQ(fake::count_calls("create_file"), 1) << c.what;
        EXPECT_EQ(fake::count_calls("close_handle"), c.closes) << c.what;
    }
}

}  // namespace
