// The fake OS itself: the call counting and fault injection other tests rely on.
#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;

TEST(FakePlatform, CountsWritesAndInjectsADiskFullShortWrite) {
    sc::testing::reset_everything();
    os::handle h = os::create_file("C:\\KVRA\\OUT.TXT", os::access_read | os::access_write, os::creation::create_new);
    ASSERT_NE(h, os::no_handle);
    fake::inject({"write_file", 2, 112, 3});
    std::uint32_t done = 0;
    EXPECT_TRUE(os::write_file(h, "hello", 5, done));
    EXPECT_EQ(done, 5u);
    EXPECT_FALSE(os::write_file(h, "world", 5, done));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(os::last_error(), 112u);
    EXPECT_EQ(fake::count_calls("write_file", h), 2);
    EXPECT_EQ(fake::file_bytes("c:\\kvra\\out.txt"), "hellowor");
}

TEST(FakePlatform, ExitProcessEndsTheFakeProcess) {
    sc::testing::reset_everything();
    try {
        os::exit_process(7);
        FAIL() << "exit_process returned";
    } catch (const fake::process_exit& e) {
        EXPECT_EQ(e.status, 7u);
    }
}

}  // namespace
