// The fake OS itself: the call counting and fault injection other tests rely on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake/fake_check_calls.h"
#include "fake/fake_platform.h"
#include "platform/memory.h"
#include "platform/standard_handles.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;

TEST(PlatformFake, CountsWritesAndInjectsADiskFullShortWrite) {
    sc::testing::reset_everything();
    platform::handle h = platform::create_file("C:\\KVRA\\OUT.TXT", platform::access_read | platform::access_write, platform::creation::create_new);
    ASSERT_NE(h, platform::no_handle);
    // The fault fails the second write_file call with error 112 after that call has taken 3 of its
    // bytes.
    fake::inject({"write_file", 2, 112, 3});
    std::uint32_t done = 0;
    EXPECT_TRUE(platform::write_file(h, "hello", 5, done));
    EXPECT_EQ(done, 5u);
    // The first write succeeds untouched, and this second one is the faulted call, so done reports
    // the 3 bytes taken before the failure.
    EXPECT_FALSE(platform::write_file(h, "world", 5, done));
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(platform::last_error(), 112u);
    // The failed call is counted like any other, so both writes on h give 2.
    EXPECT_EQ(fake::count_calls("write_file", h), 2);
    // The file holds "hello" plus the 3 bytes "wor" that the failed write took.
    EXPECT_EQ(fake::file_bytes("c:\\kvra\\out.txt"), "hellowor");
}

// Every operation that can fail can be made to, once or from some call on; an operation that
// cannot fail is refused by name rather than silently ignored.
TEST(PlatformFake, EveryOperationThatCanFailFailsOnceOrPersistently) {
    sc::testing::reset_everything();
    // The exact names and their order are checked, all 32 of them, so adding a failable operation
    // to the fake means adding it here as well.
    EXPECT_EQ(fake::failable_operations(),
              (std::vector<std::string>{"get_command_line", "get_environment_block", "get_std_handle", "get_file_type",
                                        "is_double_byte_code_page", "allocate", "create_file", "read_file",
                                        "write_file", "close_handle", "get_file_identity", "file_exists",
                                        "delete_file", "set_file_pointer", "set_end_of_file", "create_process",
                                        "wait_for_process", "get_exit_code", "create_owning_job", "assign_to_job",
                                        "resume_thread", "terminate_process", "terminate_job",
                                        "count_job_processes", "start_watch", "open_append_file",
                                        "get_file_stamp", "get_module_path", "ansi_to_utf8", "get_entry_kind",
                                        "list_process_names", "can_open_for_writing"}));
    // Each of these always succeeds, so an injection naming it throws instead of being kept and
    // never met; the streamed name shows which call did not throw.
    for (const char* always : {"get_utc_time", "get_tick_ms", "get_process_id", "sleep_ms", "stop_watch"})
        EXPECT_THROW(fake::inject({always, 1, 5}), std::invalid_argument) << always;
    EXPECT_THROW(fake::inject({"get_version", 1, 5}), std::invalid_argument);
    EXPECT_THROW(fake::inject({"exit_process", 1, 5}), std::invalid_argument);
    // An unknown name is refused the same way, so a misspelt operation cannot leave a test quietly
    // injecting nothing.
    EXPECT_THROW(fake::inject({"no_such_call", 1, 5}), std::invalid_argument);

    // With no sixth field set, the fault is one-shot: only the second file_exists call fails, with
    // error 21.
    fake::inject({"file_exists", 2, 21});
    EXPECT_TRUE(platform::file_exists("C:\\KVRA"));
    EXPECT_FALSE(platform::file_exists("C:\\KVRA"));
    EXPECT_EQ(platform::last_error(), 21u);
    // The third call succeeds again, which shows the fault was spent on call 2.
    EXPECT_TRUE(platform::file_exists("C:\\KVRA"));

    // With the sixth field true, the fault takes effect from call 1 and keeps failing, so both the
    // output and the error lookups return no_handle.
    fake::inject({"get_std_handle", 1, 6, 0, false, true});
    EXPECT_EQ(platform::get_std_handle(platform::std_stream::output), platform::no_handle);
    EXPECT_EQ(platform::get_std_handle(platform::std_stream::error), platform::no_handle);
    // hit records the first injected failure that was met, and later failures leave it alone, so
    // it still names file_exists rather than get_std_handle.
    EXPECT_TRUE(fake::os().hit.met);
    EXPECT_EQ(fake::os().hit.op, "file_exists");  // the first failure injected
}

TEST(PlatformFake, ASweepFailsTheNthCallOfAnyOperation) {
    sc::testing::reset_everything();
    // The sweep fails the third counted call of any failable operation with error 5; the false
    // second field makes the failure happen once.
    fake::os().sweep = {3, false, 5};
    EXPECT_NE(platform::get_std_handle(platform::std_stream::input), platform::no_handle);  // call 1
    EXPECT_TRUE(platform::file_exists("C:\\KVRA"));                               // call 2
    // get_version is not failable, so it is not counted and does not move the sweep on, and the
    // next file_exists becomes call 3.
    EXPECT_EQ(platform::get_version(), fake::os().version);                       // cannot fail: not counted
    EXPECT_FALSE(platform::file_exists("C:\\KVRA"));                              // call 3
    EXPECT_TRUE(platform::file_exists("C:\\KVRA"));
    EXPECT_EQ(fake::os().hit.op, "file_exists");
    // The hit also keeps the path argument of the failed call, so a sweep failure can be traced
    // back to its caller.
    EXPECT_EQ(fake::os().hit.text, "C:\\KVRA");

    sc::testing::reset_everything();
    // With the second field true, the failure starts at call 2 and stays on the operation it hit.
    // Trace: file_exists succeeds (1), file_exists fails (2), get_std_handle succeeds (3), and
    // file_exists fails again (4).
    fake::os().sweep = {2, true, 5};
    EXPECT_TRUE(platform::file_exists("C:\\KVRA"));
    EXPECT_FALSE(platform::file_exists("C:\\KVRA"));
    EXPECT_NE(platform::get_std_handle(platform::std_stream::input), platform::no_handle);  // another operation
    EXPECT_FALSE(platform::file_exists("C:\\KVRA"));                            // the same one, later
}

TEST(PlatformFake, AllocationsFailOnceOrFromSomeCallOn) {
    sc::testing::reset_everything();
    // Allocation faults count operator new as well as platform::allocate: call 1 is the allocate,
    // call 2 is the new int, which throws, and call 3 succeeds.
    fake::allocation_faults_state().fail_at = 2;
    void* a = platform::allocate(8);
    EXPECT_NE(a, nullptr);
    EXPECT_THROW(static_cast<void>(new int(1)), std::bad_alloc);
    void* b = platform::allocate(8);
    EXPECT_NE(b, nullptr);
    platform::release(a);
    platform::release(b);

    sc::testing::reset_everything();
    // From the first allocation on, every allocation fails while persistent is set, so allocate
    // returns nullptr and new throws each time.
    fake::allocation_faults_state().fail_at = 1;
    fake::allocation_faults_state().persistent = true;
    EXPECT_EQ(platform::allocate(8), nullptr);
    EXPECT_THROW(static_cast<void>(new int(1)), std::bad_alloc);
    EXPECT_EQ(platform::allocate(8), nullptr);
    // The state is cleared here and not left for the next reset, because while it is persistent
    // every later operator new would fail as well.
    fake::allocation_faults_state() = {};
}

TEST(PlatformFake, ARunawayRunIsStoppedAtTheCallLimit) {
    sc::testing::reset_everything();
    // With a limit of 3, the fourth call to the fake throws runaway. get_acp is counted here even
    // though it is not in the failable list.
    fake::os().call_limit = 3;
    EXPECT_NO_THROW(platform::get_acp());
    EXPECT_NO_THROW(platform::get_acp());
    EXPECT_NO_THROW(platform::get_acp());
    EXPECT_THROW(platform::get_acp(), fake::runaway);
}

TEST(PlatformFake, ExitProcessEndsTheFakeProcess) {
    sc::testing::reset_everything();
    // exit_status_of runs the lambda and returns the status the fake process ended with, because
    // exit_process does not return.
    EXPECT_EQ(sc::testing::exit_status_of([] { platform::exit_process(7); }), 7u);
}

// ---- the pre-flight check ----

TEST(PlatformFake, EntryKindsTellFilesFoldersAndWhyANameIsMissing) {
    // add_file also makes the parent folder exist, which is why C:\KVRA is reported as a folder.
    sc::testing::reset_everything();
    fake::add_file("C:\\KVRA\\A.TXT", "a");
    EXPECT_EQ(platform::get_entry_kind("c:\\kvra\\a.txt"), platform::entry_kind::file);
    EXPECT_EQ(platform::get_entry_kind("C:\\KVRA"), platform::entry_kind::folder);
    EXPECT_EQ(platform::get_entry_kind("C:\\KVRA\\B.TXT"), platform::entry_kind::missing);
    // A name missing from a folder that exists sets error 2, and a missing folder on the path sets
    // error 3.
    EXPECT_EQ(platform::last_error(), 2u);
    EXPECT_EQ(platform::get_entry_kind("C:\\NONE\\B.TXT"), platform::entry_kind::missing);
    EXPECT_EQ(platform::last_error(), 3u);
    fake::inject({"get_entry_kind", 1, 5});
    // An injected fault reports the entry as missing, with the injected error 5.
    EXPECT_EQ(platform::get_entry_kind("C:\\KVRA\\A.TXT"), platform::entry_kind::missing);
    EXPECT_EQ(platform::last_error(), 5u);
    // All five calls are counted, including the one that was faulted.
    EXPECT_EQ(fake::count_calls("get_entry_kind"), 5);
}

// A write open that changes nothing: an existing file opens unless it is refused for writing; a
// folder, a missing file or folder, and an injected fault do not. The file stays as it was.
TEST(PlatformFake, AFileOpensForWritingOnlyWhereItIsThereAndNotRefused) {
    sc::testing::reset_everything();
    fake::add_file("C:\\KVRA\\A.TXT", "a");
    fake::add_file("C:\\KVRA\\R.TXT", "r");
    // refusals is keyed by the normalised name and holds the access that is refused and the error
    // to report, so R.TXT is refused writing with error 32.
    fake::os().refusals[fake::normalise("C:\\KVRA\\R.TXT")] = {platform::access_write, 32};
    fake::add_file("C:\\KVRA\\W.TXT", "w");
    fake::os().refusals[fake::normalise("C:\\KVRA\\W.TXT")] = {platform::access_read, 32};
    const std::uint64_t written = fake::os().write_times[fake::normalise("C:\\KVRA\\A.TXT")];
    EXPECT_TRUE(platform::can_open_for_writing("c:\\kvra\\a.txt"));
    EXPECT_TRUE(platform::can_open_for_writing("C:\\KVRA\\W.TXT"));
    const struct {
        const char* name;
        std::uint32_t error;
    } refused[] = {{"C:\\KVRA\\R.TXT", 32}, {"C:\\KVRA", 5}, {"C:\\KVRA\\B.TXT", 2}, {"C:\\NONE\\B.TXT", 3}};
    for (const auto& r : refused) {
        EXPECT_FALSE(platform::can_open_for_writing(r.name)) << r.name;
        EXPECT_EQ(platform::last_error(), r.error) << r.name;
    }
    fake::inject({"can_open_for_writing", 1, 5});
    EXPECT_FALSE(platform::can_open_for_writing("C:\\KVRA\\A.TXT"));
    EXPECT_EQ(platform::last_error(), 5u);
    // 7 calls = the 2 that succeed, the 4 refused ones, and the 1 that was faulted.
    EXPECT_EQ(fake::count_calls("can_open_for_writing"), 7);
    EXPECT_EQ(fake::file_bytes("C:\\KVRA\\A.TXT"), "a");
    EXPECT_EQ(fake::os().write_times[fake::normalise("C:\\KVRA\\A.TXT")], written);
}

// The context pointer is the std::vector<std::string> each test passes in, and each reported name
// is appended to it.
void collect_name(const char* name, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(name); }

TEST(PlatformFake, TheProcessListShowsTheNamesSetForItInOrder) {
    sc::testing::reset_everything();
    std::vector<std::string> seen;
    // With no processes set, the listing still succeeds and reports nothing.
    EXPECT_TRUE(platform::list_process_names(collect_name, &seen));
    EXPECT_TRUE(seen.empty());
    fake::running_processes() = {"System", "setcontrol.exe"};
    EXPECT_TRUE(platform::list_process_names(collect_name, &seen));
    EXPECT_EQ(seen, (std::vector<std::string>{"System", "setcontrol.exe"}));
    fake::inject({"list_process_names", 1, 24});
    seen.clear();
    // When the listing fails, the callback is never called, which is why seen stays empty.
    EXPECT_FALSE(platform::list_process_names(collect_name, &seen));
    EXPECT_EQ(platform::last_error(), 24u);
    EXPECT_TRUE(seen.empty());
    sc::testing::reset_everything();
    // reset_everything empties the process list again, so later tests start with none.
    EXPECT_TRUE(fake::running_processes().empty());
}

TEST(PlatformFake, TheSystemIs64BitUntilATestSaysOtherwise) {
    sc::testing::reset_everything();
    EXPECT_EQ(platform::native_system_width(), 8);
    // The width is 8 by default; setting it to 4 lasts only until the next reset.
    fake::system_width() = 4;
    EXPECT_EQ(platform::native_system_width(), 4);
    sc::testing::reset_everything();
    EXPECT_EQ(platform::native_system_width(), 8);
}

}  // namespace
