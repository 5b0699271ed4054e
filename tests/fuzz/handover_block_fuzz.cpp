// libFuzzer target for the hand-over block a parent passes in the reserved fields of the start-up
// information: the reader (inherited_block) and the start-up path that takes the parent's
// descriptors over (init_descriptor_table on the fake OS).
//
// Input: bytes 0 and 1 are the block's size as the parent claims it (cbReserved2, little-endian);
// the rest is the block. The block lies in a heap buffer of exactly that size, so AddressSanitizer
// sees any read past it; when the input holds fewer bytes, they repeat to fill it.
//
// Properties, for each handle width the target passes (4 and 8 bytes):
//   - count() is at most the descriptor limit, 2048;
//   - every counted entry's flag byte and handle lie inside the block, and every entry that lies
//     wholly inside it is counted, up to the limit;
//   - flags and handles equal an independent little-endian parse; a 4-byte -1 reads as -1.
// And at start-up, where the block is read at the width its size shows: the table holds exactly the entries that were open, had a handle and a handle
// the OS knows, with their flags; every other descriptor from 3 up is untouched, and 0 to 2 not
// taken over come from the standard handles.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fake/fake_platform.h"
#include "fuzz_check.h"
#include "runtime/descriptor_table.h"
#include "runtime/handover_block.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/process_state.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;
using runtime::descriptor_limit;

// The widths the reader is asked to read handles at. A block from a 32-bit parent carries 4-byte
// handles, one from a 64-bit parent 8-byte ones.
constexpr int widths[] = {4, 8};

std::uint64_t little_endian(const std::uint8_t* at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return v;
}

// The width start-up reads a block at: 4-byte handles for a size of 4 + 5·N (N its count),
// 8-byte ones for 4 + 9·N, the platform's own for any other size.
int startup_width(const std::vector<std::uint8_t>& block) {
    if (block.size() < 4) return runtime::native_handle_width;
    const std::uint64_t n = little_endian(block.data(), 4);
    if (block.size() == 4 + 5 * n) return 4;
    if (block.size() == 4 + 9 * n) return 8;
    return runtime::native_handle_width;
}

// The handle stored in `bytes` bytes: a 4-byte value is a signed 32-bit one.
platform::handle handle_value(const std::uint8_t* at, int bytes) {
    std::uint64_t v = little_endian(at, bytes);
    if (bytes == 4) return static_cast<platform::handle>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    return static_cast<platform::handle>(v);
}

// How many entries lie wholly inside a block of `size` bytes: N flag bytes after the count, then
// N handles; an entry counts when its handle ends inside the block, up to the limit.
std::size_t entries_inside(const std::vector<std::uint8_t>& block, int width) {
    if (block.size() < 4) return 0;
    const std::uint64_t claimed = little_endian(block.data(), 4);
    if (4 + claimed > block.size()) return 0;
    const std::uint64_t handles = (block.size() - 4 - claimed) / static_cast<std::uint64_t>(width);
    return static_cast<std::size_t>(std::min<std::uint64_t>({claimed, handles, descriptor_limit}));
}

void check_reader(const std::vector<std::uint8_t>& block, int width) {
    const std::uint8_t* data = block.empty() ? nullptr : block.data();
    runtime::inherited_block read(data, block.size(), width);
    const std::size_t count = read.count();
    CHECK(count <= static_cast<std::size_t>(descriptor_limit));
    CHECK(count == entries_inside(block, width));
    if (count == 0) return;
    const std::uint64_t claimed = little_endian(data, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t flag_at = 4 + i;
        const std::size_t handle_at = static_cast<std::size_t>(4 + claimed) + i * static_cast<std::size_t>(width);
        CHECK(flag_at < block.size());
        CHECK(handle_at + static_cast<std::size_t>(width) <= block.size());
        CHECK(read.flags(i) == data[flag_at]);
        CHECK(read.handle(i) == handle_value(data + handle_at, width));
        if (width == 4 && little_endian(data + handle_at, 4) == 0xFFFFFFFFu) CHECK(read.handle(i) == -1);
    }
}

bool known_to_the_os(platform::handle h) {
    for (int i = 0; i < 3; ++i)
        if (h == fake::std_handle(i)) return true;
    return false;
}

void check_start_up(const std::vector<std::uint8_t>& block) {
    sc::testing::reset_everything();
    fake::os().startup_block = block;  // a heap copy of exactly the block's size
    fake::os().startup_block_size = static_cast<std::uint16_t>(block.size());
    const bool ended = sc::testing::exit_status_of([] {
        runtime::init_descriptor_table();
    }).has_value();
    CHECK(!ended && "start-up ended the process");

    const int width = startup_width(block);
    const std::size_t count = entries_inside(block, width);
    const std::uint64_t claimed = count ? little_endian(block.data(), 4) : 0;
    const int blocks = std::max<int>(1, static_cast<int>((count + runtime::descriptor_block - 1) / runtime::descriptor_block));
    CHECK(runtime::descriptor_count() == blocks * runtime::descriptor_block);
    for (int fd = 0; fd < runtime::descriptor_count(); ++fd) {
        const runtime::descriptor& d = runtime::descriptor_at(fd);
        bool taken = false;
        if (static_cast<std::size_t>(fd) < count) {
            const std::uint8_t flags = block[4 + static_cast<std::size_t>(fd)];
            const platform::handle h =
                handle_value(block.data() + 4 + claimed + static_cast<std::size_t>(fd) * static_cast<std::size_t>(width), width);
            taken = (flags & runtime::fd_open) && h != platform::no_handle && known_to_the_os(h);
            if (taken) {
                CHECK(d.handle == h);
                CHECK(d.flags == (fd < 3 ? (flags | runtime::fd_text) : flags));
            }
        }
        if (taken) continue;
        if (fd < 3) {
            // The fake's standard streams are disk files: open, text, no device or pipe bit.
            CHECK(d.handle == fake::std_handle(fd));
            CHECK(d.flags == (runtime::fd_open | runtime::fd_text));
        } else {
            CHECK(d.handle == platform::no_handle && d.flags == 0);
        }
    }
    sc::testing::reset_everything();
}

// The block the parent hands over: the input's bytes, repeated to the claimed size. Kept out of
// the coverage the fuzzer follows, which would otherwise trace each of up to 65535 copies.
__attribute__((no_sanitize("coverage"))) std::vector<std::uint8_t> fill_block(const std::uint8_t* data,
                                                                              std::size_t size, std::size_t claimed) {
    std::vector<std::uint8_t> block(claimed);  // zeros when the input has no bytes for it
    if (size == 0 || claimed == 0) return block;
    std::size_t filled = std::min(size, claimed);
    std::memcpy(block.data(), data, filled);
    while (filled < claimed) {  // doubling the repeated part
        const std::size_t more = std::min(filled, claimed - filled);
        std::memcpy(block.data() + filled, block.data(), more);
        filled += more;
    }
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t claimed_size = data[0] | (static_cast<std::size_t>(data[1]) << 8);
    data += 2;
    size -= 2;
    std::vector<std::uint8_t> block = fill_block(data, size, claimed_size);

    for (int width : widths) check_reader(block, width);
    check_start_up(block);
    return 0;
}
