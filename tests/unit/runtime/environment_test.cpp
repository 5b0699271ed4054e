// The environment table: lookups without regard to case, '='-entries left out, start-up failures.
#include <string>
#include <vector>

#include "runtime/environment.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using sc::testing::exit_status_of;

// The fixture adds nothing to ProcessTest, so each test here works against the fake OS environment
// that ProcessTest provides.
class Environment : public sc::testing::ProcessTest {};

TEST_F(Environment, LooksUpNamesWithoutRegardToCaseAndLeavesOutEqualsEntries) {
    // The block mixes a name beginning with '=', two spellings of PATH, a value that itself holds
    // '=' and an empty value; only the '=' entry is dropped, and the other five keep their order.
    fake::os().environment = std::vector<std::string>{"=C:=C:\\KVRA", "path=C:\\BIN;D:\\", "ComSpec=C:\\x\\cmd.exe",
                                                      "PATH=second", "A=b=c", "EMPTY="};
    ASSERT_EQ(runtime::init_environment_table(), runtime::environment_result::ok);
    const runtime::environment_table& table = runtime::environment();
    EXPECT_EQ(std::vector<std::string_view>(table.entries, table.entries + table.count),
              (std::vector<std::string_view>{"path=C:\\BIN;D:\\", "ComSpec=C:\\x\\cmd.exe", "PATH=second", "A=b=c", "EMPTY="}));
    struct {
        const char* name;
        std::optional<std::string_view> value;
    } const cases[] = {
        {"PATH", "C:\\BIN;D:\\"}, {"Path", "C:\\BIN;D:\\"}, {"COMSPEC", "C:\\x\\cmd.exe"}, {"A", "b=c"},
        {"EMPTY", ""},            {"PAT", std::nullopt},    {"PATHS", std::nullopt},        {"", std::nullopt},
        {"=C:", std::nullopt},    {"C:", std::nullopt},
    };
    // "PATH" and "Path" both find "path=C:\BIN;D:\", the earlier entry, not "PATH=second"; "A"
    // splits at the first '=' only, giving "b=c"; a prefix ("PAT"), a longer name ("PATHS"), an
    // empty name and either spelling of the '=' entry all find nothing.
    for (const auto& c : cases) EXPECT_EQ(runtime::find_environment_value(c.name), c.value) << c.name;
    // The value ends with a zero byte, so it can be handed on as a string.
    auto comspec = *runtime::find_environment_value("comspec");
    // Reading one past the view's end is only defined because the value points into the stored
    // entry, whose terminating zero follows it.
    EXPECT_EQ(comspec.data()[comspec.size()], '\0');
}

TEST_F(Environment, MissingBlockIsReportedToTheCaller) {
    // Clearing the optional means the OS gives no environment block at all.
    fake::os().environment.reset();
    EXPECT_EQ(runtime::init_environment_table(), runtime::environment_result::missing);
    EXPECT_EQ(runtime::find_environment_value("PATH"), std::nullopt);
}

TEST_F(Environment, NoMemoryForTheCopyOrTheTableIsReportedToTheCaller) {
    // The first allocation is the block's copy, the second the table of entries.
    for (long allocations : {0L, 1L}) {
        // Each round starts from ProcessTest's state, so neither the allocation budget nor a table
        // from the last round carries over.
        fresh();
        fake::os().environment = std::vector<std::string>{"PATH=C:\\"};
        // With 0 the copy of the block fails; with 1 the copy succeeds and the table fails.
        fake::os().allocations_left = allocations;
        EXPECT_EQ(runtime::init_environment_table(), runtime::environment_result::no_memory) << allocations;
        EXPECT_EQ(runtime::find_environment_value("PATH"), std::nullopt) << allocations;
        // Nothing goes to standard error: the failure is only returned, and the caller decides how
        // to report it.
        EXPECT_EQ(fake::os().streams[2].output, "") << allocations;
    }
}

}  // namespace
