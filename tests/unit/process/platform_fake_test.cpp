// The fake OS itself: the call counting and fault injection other tests rely on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "fake/fake_platform.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;

TEST(FakePlatform, CountsWritesAndInjectsADiskFullShortWrite) {
    sc::testing::reset_everything();
    os::handle h = os::create_file("C:\\KVRA\\OUT.TXT", os::access_read | os::access_write, os::creation::create_new);
    ASSERT_NE(h, os::no_handle);
    // The second write_file call fails with error 112 after taking 3 of its 5 bytes.
    fake::inject({"write_file", 2, 112, 3});
    std::uint32_t done = 0;
    EXPECT_TRUE(os::write_file(h, "hello", 5, done));
    EXPECT_EQ(done, 5u);
    // This second write is the faulted one, so done is 3 and only "wor" reaches the file.
    EXPECT_FALSE(os::write_file(h, "world", 5, done));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(os::last_error(), 112u);
    // The failed write is counted too, so the handle shows 2 calls.
    EXPECT_EQ(fake::count_calls("write_file", h), 2);
    EXPECT_EQ(fake::file_bytes("c:\\kvra\\out.txt"), "hellowor");
}

// Every operation that can fail can be made to, once or from some call on; an operation that
// cannot fail is refused by name rather than silently ignored.
TEST(FakePlatform, EveryOperationThatCanFailFailsOnceOrPersistently) {
    sc::testing::reset_everything();
    // Only the count of failable operations is checked, 18 of them, not their names.
    EXPECT_EQ(fake::failable_operations().size(), 18u);
    // get_version and exit_process cannot fail and an unknown name is not an operation, so each
    // injection throws rather than being ignored.
    EXPECT_THROW(fake::inject({"get_version", 1, 5}), std::invalid_argument);
    EXPECT_THROW(fake::inject({"exit_process", 1, 5}), std::invalid_argument);
    EXPECT_THROW(fake::inject({"no_such_call", 1, 5}), std::invalid_argument);

    // Call 2 fails once with error 21, and call 3 succeeds again.
    fake::inject({"file_exists", 2, 21});
    EXPECT_TRUE(os::file_exists("C:\\KVRA"));
    EXPECT_FALSE(os::file_exists("C:\\KVRA"));
    EXPECT_EQ(os::last_error(), 21u);
    EXPECT_TRUE(os::file_exists("C:\\KVRA"));

    // With the sixth field true, the failure persists from call 1 on, so both lookups fail; hit
    // still names the earlier file_exists failure.
    fake::inject({"get_std_handle", 1, 6, 0, false, true});
    EXPECT_EQ(os::get_std_handle(os::std_stream::output), os::no_handle);
    EXPECT_EQ(os::get_std_handle(os::std_stream::error), os::no_handle);
    EXPECT_TRUE(fake::os().hit.met);
    EXPECT_EQ(fake::os().hit.op, "file_exists");  // the first failure injected
}

TEST(FakePlatform, ASweepFailsTheNthCallOfAnyOperation) {
    sc::testing::reset_everything();
    // The third counted call of any failable operation fails once with error 5. get_version is not
    // counted, so the next file_exists is call 3.
    fake::os().sweep = {3, false, 5};
    EXPECT_NE(os::get_std_handle(os::std_stream::input), os::no_handle);  // call 1
    EXPECT_TRUE(os::file_exists("C:\\KVRA"));                               // call 2
    EXPECT_EQ(os::get_version(), fake::os().version);                       // cannot fail: not counted
    EXPECT_FALSE(os::file_exists("C:\\KVRA"));                              // call 3
    EXPECT_TRUE(os::file_exists("C:\\KVRA"));
    EXPECT_EQ(fake::os().hit.op, "file_exists");
    EXPECT_EQ(fake::os().hit.text, "C:\\KVRA");

    sc::testing::reset_everything();
    // The persistent sweep hits call 2 and then keeps failing only file_exists, so get_std_handle
    // still succeeds in between.
    fake::os().sweep = {2, true, 5};
    EXPECT_TRUE(os::file_exists("C:\\KVRA"));
    EXPECT_FALSE(os::file_exists("C:\\KVRA"));
    EXPECT_NE(os::get_std_handle(os::std_stream::input), os::no_handle);  // another operation
    EXPECT_FALSE(os::file_exists("C:\\KVRA"));                            // the same one, later
}

TEST(FakePlatform, AllocationsFailOnceOrFromSomeCallOn) {
    sc::testing::reset_everything();
    // Call 2 is the new int, which throws; the allocates before and after it succeed.
    fake::allocation_faults_state().fail_at = 2;
    void* a = os::allocate(8);
    EXPECT_NE(a, nullptr);
    EXPECT_THROW(static_cast<void>(new int(1)), std::bad_alloc);
    void* b = os::allocate(8);
    EXPECT_NE(b, nullptr);
    os::release(a);
    os::release(b);

    sc::testing::reset_everything();
    // Every allocation fails from the first on while persistent is set.
    fake::allocation_faults_state().fail_at = 1;
    fake::allocation_faults_state().persistent = true;
    EXPECT_EQ(os::allocate(8), nullptr);
    EXPECT_THROW(static_cast<void>(new int(1)), std::bad_alloc);
    EXPECT_EQ(os::allocate(8), nullptr);
    // Cleared at once, or every later operator new would keep failing.
    fake::allocation_faults_state() = {};
}

TEST(FakePlatform, ARunawayRunIsStoppedAtTheCallLimit) {
    sc::testing::reset_everything();
    // The fourth call past the limit of 3 throws runaway.
    fake::os().call_limit = 3;
    EXPECT_NO_THROW(os::get_acp());
    EXPECT_NO_THROW(os::get_acp());
    EXPECT_NO_THROW(os::get_acp());
    EXPECT_THROW(os::get_acp(), fake::runaway);
}

TEST(FakePlatform, ExitProcessEndsTheFakeProcess) {
    sc::testing::reset_everything();
    // exit_process ends the fake process by throwing process_exit with the status, so the FAIL
    // line runs only if it returns.
    try {
        os::exit_process(7);
        FAIL() << "exit_process returned";
    } catch (const fake::process_exit& e) {
        EXPECT_EQ(e.status, 7u);
    }
}

}  // namespace
