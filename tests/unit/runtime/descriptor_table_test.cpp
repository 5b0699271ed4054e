// Start-up of the descriptor table: standard descriptors from the standard handles or from a
// parent's hand-over block, table growth, and the fatal report when no table can be had.
#include <vector>

#include "runtime/descriptor_table.h"
#include "runtime/handover_block.h"
#include "runtime/inherited_descriptors.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using sc::testing::exit_status_of;

class DescriptorTable : public sc::testing::ProcessTest {
protected:
    // Hands this "process" a block from its parent.
    static void give_block(const std::vector<runtime::descriptor>& table, std::size_t cut = 0) {
        auto block = runtime::write_handover_block(table, runtime::native_handle_width);
        fake::os().startup_block = block;
        fake::os().startup_block_size = static_cast<std::uint16_t>(block.size() - cut);
    }
    static platform::handle open_file(const char* name) {
        fake::add_file(name, "x");
        return platform::create_file(name, platform::access_read, platform::creation::open_existing);
    }
};

TEST_F(DescriptorTable, StandardDescriptorsFromTheStandardHandles) {
    struct {
        platform::file_type type;
        bool missing;
        std::uint8_t flags;
        bool has_handle;
    } const cases[] = {
        {platform::file_type::disk, false, 0x81, true},      {platform::file_type::character, false, 0xC1, true},
        {platform::file_type::pipe, false, 0x89, true},      {platform::file_type::unknown, false, 0xC1, false},
        {platform::file_type::disk, true, 0xC1, false},
    };
    for (const auto& c : cases) {
        fresh();
        for (int i = 0; i < 3; ++i) {
            fake::os().streams[i].type = c.type;
            fake::os().std_handle_missing[i] = c.missing;
        }
        runtime::init_descriptor_table();
        ASSERT_EQ(runtime::descriptor_count(), 32);
        for (int fd = 0; fd < 3; ++fd) {
            EXPECT_EQ(runtime::descriptor_at(fd).flags, c.flags) << static_cast<int>(c.type) << c.missing << fd;
            EXPECT_EQ(runtime::descriptor_at(fd).handle, c.has_handle ? fake::std_handle(fd) : platform::no_handle);
        }
        for (int fd = 3; fd < 32; ++fd) {
            EXPECT_EQ(runtime::descriptor_at(fd).flags, 0);
            EXPECT_EQ(runtime::descriptor_at(fd).handle, platform::no_handle);
            EXPECT_EQ(runtime::descriptor_at(fd).lookahead, 10);
        }
    }
}

TEST_F(DescriptorTable, TakesOverOpenDescriptorsTheParentPassed) {
    fake::os().streams[2].type = platform::file_type::character;
    platform::handle file = open_file("C:\\KVRA\\A.TXT");
    std::vector<runtime::descriptor> parent(40);
    parent[0] = {fake::std_handle(0), 0x01, 10};   // open: taken, text bit added
    parent[1] = {fake::std_handle(1), 0x09, 10};   // open pipe: taken
    parent[2] = {fake::std_handle(2), 0x00, 10};   // not open: from the standard handle
    parent[3] = {file, 0x21, 10};                  // open file with append: taken unchanged
    parent[4] = {platform::no_handle, 0x01, 10};         // no handle: left out
    parent[5] = {0x7777, 0x01, 10};                // a handle the OS does not know: left out
    parent[35] = {file, 0x01, 10};                 // beyond the first block: the table grows
    give_block(parent);
    runtime::init_descriptor_table();
    ASSERT_EQ(runtime::descriptor_count(), 64);
    const std::pair<platform::handle, std::uint8_t> expected[] = {
        {fake::std_handle(0), 0x81}, {fake::std_handle(1), 0x89}, {fake::std_handle(2), 0xC1},
        {file, 0x21},                {platform::no_handle, 0x00},       {platform::no_handle, 0x00},
    };
    for (int fd = 0; fd < 6; ++fd) {
        EXPECT_EQ(runtime::descriptor_at(fd).handle, expected[fd].first) << fd;
        EXPECT_EQ(runtime::descriptor_at(fd).flags, expected[fd].second) << fd;
    }
    EXPECT_EQ(runtime::descriptor_at(35).handle, file);
    EXPECT_EQ(runtime::descriptor_at(35).flags, 0x01);
}

// A parent of either width: its block is read at the width its size shows, whatever this
// process's own width is.
TEST_F(DescriptorTable, AParentsBlockIsReadAtTheWidthItsSizeShows) {
    for (int width : {4, 8}) {
        fresh();
        fake::os().streams[1].type = platform::file_type::pipe;
        platform::handle file = open_file("C:\\KVRA\\A.TXT");
        std::vector<runtime::descriptor> parent(5);
        parent[0] = {platform::no_handle, 0x01, 10};         // -1 stays -1: from the standard handle
        parent[1] = {fake::std_handle(1), 0x09, 10};
        parent[2] = {fake::std_handle(2), 0x01, 10};
        parent[4] = {file, 0x01, 10};
        auto block = runtime::write_handover_block(parent, width);
        ASSERT_EQ(block.size(), 4u + (1u + static_cast<unsigned>(width)) * 5) << width;
        fake::os().startup_block = block;
        fake::os().startup_block_size = static_cast<std::uint16_t>(block.size());
        runtime::init_descriptor_table();
        const std::pair<platform::handle, std::uint8_t> expected[] = {
            {fake::std_handle(0), 0x81}, {fake::std_handle(1), 0x89}, {fake::std_handle(2), 0x81},
            {platform::no_handle, 0x00},       {file, 0x01},
        };
        for (int fd = 0; fd < 5; ++fd) {
            EXPECT_EQ(runtime::descriptor_at(fd).handle, expected[fd].first) << width << " " << fd;
            EXPECT_EQ(runtime::descriptor_at(fd).flags, expected[fd].second) << width << " " << fd;
        }
        EXPECT_EQ(fake::count_calls("get_std_handle"), 1) << width;  // descriptor 0 only
    }
}

TEST_F(DescriptorTable, AtEitherWidthTheCountIsCappedAt2048) {
    for (int width : {4, 8}) {
        fresh();
        platform::handle file = open_file("C:\\KVRA\\A.TXT");
        std::vector<runtime::descriptor> parent(3000, runtime::descriptor{file, 0x01, 10});
        auto block = runtime::write_handover_block(parent, width);
        fake::os().startup_block = block;
        fake::os().startup_block_size = static_cast<std::uint16_t>(block.size());
        runtime::init_descriptor_table();
        ASSERT_EQ(runtime::descriptor_count(), 2048) << width;
        EXPECT_EQ(runtime::descriptor_at(2047).handle, file) << width;
        EXPECT_EQ(runtime::descriptor_at(2047).flags, 0x01) << width;
    }
}

// A parent hands over a whole table of 2048 open descriptors (64 blocks of 32): the next open finds
// no free descriptor and the table does not grow past its limit.
TEST_F(DescriptorTable, AFullTableHandedOverTakesNoMoreDescriptors) {
    platform::handle file = open_file("C:\\KVRA\\A.TXT");
    give_block(std::vector<runtime::descriptor>(2048, runtime::descriptor{file, 0x01, 10}));
    runtime::init_descriptor_table();
    ASSERT_EQ(runtime::descriptor_count(), 2048);
    EXPECT_EQ(runtime::descriptors().block_count, 64);
    const int allocations = fake::count_calls("allocate");
    EXPECT_EQ(runtime::take_descriptor(file, 0x01), -1);
    EXPECT_EQ(runtime::descriptor_count(), 2048);
    EXPECT_EQ(runtime::descriptors().block_count, 64);
    EXPECT_EQ(fake::count_calls("allocate"), allocations);
    // One descriptor freed is the one the next open takes.
    runtime::free_descriptor(1000);
    EXPECT_EQ(runtime::take_descriptor(file, 0x01), 1000);
}

TEST_F(DescriptorTable, ABlockCutShortGivesOnlyTheEntriesInside) {
    std::vector<runtime::descriptor> parent(3);
    for (int fd = 0; fd < 3; ++fd) parent[fd] = {fake::std_handle(fd), 0x01, 10};
    // One byte short: the handle of descriptor 2 is incomplete, so 2 comes from GetStdHandle.
    give_block(parent, 1);
    fake::os().streams[2].type = platform::file_type::pipe;
    runtime::init_descriptor_table();
    EXPECT_EQ(runtime::descriptor_at(0).flags, 0x81);
    EXPECT_EQ(runtime::descriptor_at(1).flags, 0x81);
    EXPECT_EQ(runtime::descriptor_at(2).flags, 0x89);
    EXPECT_EQ(fake::count_calls("get_std_handle"), 1);
}

TEST_F(DescriptorTable, GrowthWithoutMemoryCutsTheCountToTheSlotsThereAre) {
    platform::handle file = open_file("C:\\KVRA\\A.TXT");
    std::vector<runtime::descriptor> parent(100);
    parent[40] = {file, 0x01, 10};
    parent[70] = {file, 0x01, 10};
    give_block(parent);
    fake::os().allocations_left = 2;  // the first block and one more
    runtime::init_descriptor_table();
    ASSERT_EQ(runtime::descriptor_count(), 64);
    EXPECT_EQ(runtime::descriptor_at(40).handle, file);
}

TEST_F(DescriptorTable, NoMemoryForTheFirstBlockIsReportedToTheCaller) {
    fake::os().allocations_left = 0;
    EXPECT_FALSE(runtime::init_descriptor_table());
    EXPECT_EQ(runtime::descriptor_count(), 0);
    EXPECT_EQ(fake::os().streams[2].output, "");
}

}  // namespace
