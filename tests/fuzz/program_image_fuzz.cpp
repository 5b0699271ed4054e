// libFuzzer target for the readers of untrusted bytes around a child start: the program image
// header, read from a file through the same calls the product makes before each start (the
// child's handle width, checked against an independent reading of the rule), and a parent's
// hand-over block read at the width its size shows. The block is used from a heap copy of exactly
// its size, so ASan sees any read past it; its width must be 4 or 8, and the entries read must
// fit inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake/fake_platform.h"
#include "runners/program_width.h"
#include "runtime/handover_block.h"

namespace {

using namespace sc;

std::uint64_t little(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

// An independent reading of the rule over the whole file: "MZ", e_lfanew at 0x3C, and at that
// offset "PE\0\0" with a machine field of i386 (4), x64 or arm64 (8); anything else is `own`.
int expected_width(const std::uint8_t* data, std::size_t size, int own) {
    if (size < 64 || data[0] != 'M' || data[1] != 'Z') return own;
    std::uint64_t at = little(data + 0x3C, 4);
    if (at + 6 > size || std::memcmp(data + at, "PE\0\0", 4) != 0) return own;
    switch (little(data + at + 4, 2)) {
        case 0x014C: return 4;
        case 0x8664:
        case 0xAA64: return 8;
        default: return own;
    }
}

// The width the probe reads from a program file holding the input, for either own width.
void check_program_file(const std::uint8_t* data, std::size_t size) {
    fake::reset();
    fake::add_file("C:\\KVRA\\NUVOR.EXE", std::string(reinterpret_cast<const char*>(data), size));
    for (int own : {4, 8}) {
        platform::handle h = platform::create_file("C:\\KVRA\\NUVOR.EXE", platform::access_read, platform::creation::open_existing);
        if (h == platform::no_handle) std::abort();
        int width = runners::handle_width_of_file(h, own);
        platform::close_handle(h);
        if (width != expected_width(data, size, own)) std::abort();
    }
}

void check_handover_block(const std::uint8_t* data, std::size_t size) {
    auto copy = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size) std::memcpy(copy.get(), data, size);
    std::size_t block_size = size > 0xFFFF ? 0xFFFF : size;  // the reserved-size field is 16 bits
    int width = runtime::handover_block_width(copy.get(), block_size);
    if (width != 4 && width != 8) std::abort();
    runtime::inherited_block block(copy.get(), block_size, width);
    if (block.count() > static_cast<std::size_t>(runtime::descriptor_limit)) std::abort();
    if (block.count() > 0 && 4 + block.count() * (1 + static_cast<std::size_t>(width)) > block_size) std::abort();
    for (std::size_t i = 0; i < block.count(); ++i) {
        if (block.flags(i) != copy[4 + i]) std::abort();
        volatile platform::handle h = block.handle(i);  // read it: ASan sees a read past the block
        static_cast<void>(h);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_program_file(data, size);
    check_handover_block(data, size);
    return 0;
}
