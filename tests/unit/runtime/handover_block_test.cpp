// The hand-over block at both handle widths: the bytes written for a child, and the reading of a
// block from a parent, which must stay inside the size the parent gave.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/handover_block.h"

namespace {

using namespace sc;
using bytes = std::vector<std::uint8_t>;

// A block put together byte by byte, independent of the writer under test.
bytes raw_block(std::uint32_t count, const bytes& flags, const std::vector<std::uint64_t>& handles, int width) {
    // The layout is a 4-byte little-endian count, then every flag byte, then every handle at width
    // bytes, little-endian. For example, count 2 with handles 0x10 and 0x14 at width 8 takes 4 + 2
    // + 16 = 22 bytes.
    bytes out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    out.insert(out.end(), flags.begin(), flags.end());
    // Only the low width bytes of each value are written, so at width 4 the top half of a 64-bit
    // value is lost.
    for (std::uint64_t h : handles)
        for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    return out;
}

// The table has 32 slots, one block's worth. Slots not given keep the default descriptor, whose
// flags are 0, as the zero count for table_of({}) shows.
std::vector<runtime::descriptor> table_of(std::vector<std::pair<platform::handle, std::uint8_t>> slots) {
    std::vector<runtime::descriptor> table(32);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        table[i].handle = slots[i].first;
        table[i].flags = slots[i].second;
    }
    return table;
}

TEST(HandoverBlock, WritesCountFlagsAndHandlesAtEitherWidth) {
    // Descriptor 3 is closed but below the highest open one: passed with flag 0 and its handle.
    auto table = table_of({{0x10, 0xC1}, {0x14, 0x89}, {platform::no_handle, 0xC1}, {0x2C, 0x00}, {0x1234, 0x01}});
    EXPECT_EQ(runtime::write_handover_block(table, 8),
              raw_block(5, {0xC1, 0x89, 0xC1, 0x00, 0x01}, {0x10, 0x14, ~0ull, 0x2C, 0x1234}, 8));
    EXPECT_EQ(runtime::write_handover_block(table, 8).size(), 4u + 9 * 5);
    EXPECT_EQ(runtime::write_handover_block(table, 4),
              raw_block(5, {0xC1, 0x89, 0xC1, 0x00, 0x01}, {0x10, 0x14, 0xFFFFFFFFu, 0x2C, 0x1234}, 4));
    EXPECT_EQ(runtime::write_handover_block(table, 4).size(), 4u + 5 * 5);
}

TEST(HandoverBlock, NoFlagsAnywhereGivesACountOfZero) {
    // A full table with every flag 0 and an empty table both give just the four zero count bytes.
    EXPECT_EQ(runtime::write_handover_block(table_of({}), 8), bytes({0, 0, 0, 0}));
    EXPECT_EQ(runtime::write_handover_block({}, 4), bytes({0, 0, 0, 0}));
}

TEST(HandoverBlock, RoundTripsAtBothWidths) {
    // 0x7FFFFFF0 fits in four bytes, so it survives width 4. Slot 3 (flags 0x09) is the highest
    // set slot, which gives a count of 4.
    auto table = table_of({{0x10, 0xC1}, {0x7FFFFFF0, 0x81}, {platform::no_handle, 0x00}, {0x40, 0x09}});
    for (int width : {4, 8}) {
        bytes block = runtime::write_handover_block(table, width);
        runtime::inherited_block read(block.data(), block.size(), width);
        ASSERT_EQ(read.count(), 4u) << width;
        for (std::size_t i = 0; i < read.count(); ++i) {
            EXPECT_EQ(read.flags(i), table[i].flags) << width << " " << i;
            EXPECT_EQ(read.handle(i), table[i].handle) << width << " " << i;
        }
    }
}

// Each block is read from a heap copy of exactly its size, so the sanitizer sees any read past it.
struct malformed_case {
    const char* what;
    bytes block;
    // The block may hold more bytes than this, as in "size smaller than the bytes"; only the first
    // size bytes are copied and read.
    std::size_t size;  // the size the parent claimed (never more than the bytes there are)
    int width;
    // This counts the entries whose flag byte and whole handle both lie inside size.
    std::size_t entries;
};

TEST(HandoverBlock, ReadsOnlyEntriesThatLieInsideTheGivenSize) {
    // For "one handle of two", the flags end at 6 and the first handle at 14, while the second
    // would need 22, so the answer is 1; 21 bytes is one short, so again 1. For "4-byte handles",
    // the flags end at 7 and the handles at 11 and 15, while a third would need 19, so 2. A huge
    // or too-large count with only 6 bytes gives 0, because its flags alone run past the size.
    const malformed_case cases[] = {
        {"empty", {}, 0, 8, 0},
        {"count cut short", {1, 0, 0}, 3, 8, 0},
        {"count of zero", raw_block(0, {}, {}, 8), 4, 8, 0},
        {"flags beyond the size", raw_block(9, {1, 1}, {}, 8), 6, 8, 0},
        {"flags but no handles", raw_block(2, {1, 1}, {}, 8), 6, 8, 0},
        {"one handle of two", raw_block(2, {1, 1}, {0x10}, 8), 14, 8, 1},
        {"last handle one byte short", raw_block(2, {1, 1}, {0x10, 0x14}, 8), 21, 8, 1},
        {"size smaller than the bytes", raw_block(2, {1, 1}, {0x10, 0x14}, 8), 14, 8, 1},
        {"4-byte handles", raw_block(3, {1, 1, 1}, {1, 2}, 4), 15, 4, 2},
        {"huge count", raw_block(0xFFFFFFFFu, {1, 1}, {}, 8), 6, 8, 0},
    };
    for (const auto& c : cases) {
        // At least one byte is allocated so the copy exists; for size 0 the reader gets nullptr
        // instead and must not touch it.
        auto copy = std::make_unique<std::uint8_t[]>(c.size ? c.size : 1);
        std::copy(c.block.begin(), c.block.begin() + static_cast<std::ptrdiff_t>(c.size), copy.get());
        runtime::inherited_block read(c.size ? copy.get() : nullptr, c.size, c.width);
        EXPECT_EQ(read.count(), c.entries) << c.what;
        // Every entry counted can be read; the sanitizer sees a read past the copy.
        for (std::size_t i = 0; i < read.count(); ++i) {
            EXPECT_EQ(read.flags(i), 1) << c.what;
            // The expected handles are the raw_block inputs: 1 and 2 at width 4, 0x10 and 0x14 at
            // width 8.
            EXPECT_EQ(read.handle(i), static_cast<sc::platform::handle>(i == 0 ? (c.width == 4 ? 1 : 0x10) : (c.width == 4 ? 2 : 0x14)))
                << c.what;
        }
    }
}

TEST(HandoverBlock, CountIsCappedAtTheDescriptorLimit) {
    // 3000 claimed and all there: handles start after all 3000 flag bytes, only 2048 are taken.
    bytes flags(3000, 0x01);
    std::vector<std::uint64_t> handles(3000);
    // The handles begin at byte 4 + 3000, not 4 + 2048, so the cap limits only how many entries
    // are read, not where the handles are found.
    for (std::size_t i = 0; i < handles.size(); ++i) handles[i] = 0x100 + 4 * i;
    bytes block = raw_block(3000, flags, handles, 4);
    runtime::inherited_block read(block.data(), block.size(), 4);
    ASSERT_EQ(read.count(), 2048u);
    // 0x100 + 4·2047 = 0x20FC is the handle of the last entry taken.
    EXPECT_EQ(read.handle(2047), static_cast<platform::handle>(0x100 + 4 * 2047));
}

// The width is 4 when the size is 4 + 5N and 8 when it is 4 + 9N, for the block's count N;
// otherwise it is the native width. For count 3, that means 19 bytes gives 4, 31 gives 8, and 30
// or 20 give native. A count of zero fits both at size 4 and is read as 4.
TEST(HandoverBlock, ASizeOfFourPlusFiveOrNinePerEntryTellsTheWidth) {
    struct {
        const char* what;
        bytes block;
        int width;
    } const cases[] = {
        {"4 + 5 N", raw_block(3, {1, 1, 1}, {0x10, 0x14, 0x18}, 4), 4},
        {"4 + 9 N", raw_block(3, {1, 1, 1}, {0x10, 0x14, 0x18}, 8), 8},
        {"4 + 5 N for N = 2048", raw_block(2048, bytes(2048, 1), std::vector<std::uint64_t>(2048, 0x10), 4), 4},
        {"4 + 9 N for N = 5000", raw_block(5000, bytes(5000, 1), std::vector<std::uint64_t>(5000, 0x10), 8), 8},
        {"count of zero (no entries at either width)", raw_block(0, {}, {}, 8), 4},
        {"neither: one byte short of 4 + 9 N", [] { bytes b = raw_block(3, {1, 1, 1}, {1, 2, 3}, 8); b.pop_back(); return b; }(),
         runtime::native_handle_width},
        {"neither: one byte more than 4 + 5 N", [] { bytes b = raw_block(3, {1, 1, 1}, {1, 2, 3}, 4); b.push_back(0); return b; }(),
         runtime::native_handle_width},
        {"neither: a count far beyond the bytes", raw_block(0xFFFFFFFFu, {1}, {1}, 4), runtime::native_handle_width},
        {"too short for a count", {3, 0, 0}, runtime::native_handle_width},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime::handover_block_width(c.block.data(), c.block.size()), c.width) << c.what;
    // With no block at all there is no count to test, so the width falls back to native.
    EXPECT_EQ(runtime::handover_block_width(nullptr, 0), runtime::native_handle_width);
}

TEST(HandoverBlock, FourByteMinusOneStaysNoHandle) {
    // The block is 9 bytes: count 1, flag 1 and the four-byte all-ones handle.
    bytes block = raw_block(1, {0x01}, {0xFFFFFFFFu}, 4);
    runtime::inherited_block read(block.data(), block.size(), 4);
    ASSERT_EQ(read.count(), 1u);
    // The four all-ones bytes become no_handle rather than the zero-extended value 0xFFFFFFFF.
    EXPECT_EQ(read.handle(0), platform::no_handle);
}

}  // namespace
