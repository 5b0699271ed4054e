// The environment table: lookups without regard to case, '='-entries left out, start-up failures.
#include <string>
#include <vector>

#include "runtime/environment.h"
#include "support/process_test.h"

namespace {

using namespace sc;
using sc::testing::exit_status_of;

class EnvironmentTable : public sc::testing::ProcessTest {};

TEST_F(EnvironmentTable, LooksUpNamesWithoutRegardToCaseAndLeavesOutEqualsEntries) {
    fake::os().environment = std::vector<std::string>{"=C:=C:\\KVRA", "path=C:\\BIN;D:\\", "ComSpec=C:\\x\\cmd.exe",
                                                      "PATH=second", "A=b=c", "EMPTY="};
    ASSERT_TRUE(runtime::init_environment_table());
    const runtime::process_state& state = runtime::state();
    EXPECT_EQ(std::vector<std::string_view>(state.environment, state.environment + state.environment_count),
              (std::vector<std::string_view>{"path=C:\\BIN;D:\\", "ComSpec=C:\\x\\cmd.exe", "PATH=second", "A=b=c", "EMPTY="}));
    struct {
        const char* name;
        std::optional<std::string_view> value;
    } const cases[] = {
        {"PATH", "C:\\BIN;D:\\"}, {"Path", "C:\\BIN;D:\\"}, {"COMSPEC", "C:\\x\\cmd.exe"}, {"A", "b=c"},
        {"EMPTY", ""},            {"PAT", std::nullopt},    {"PATHS", std::nullopt},        {"", std::nullopt},
        {"=C:", std::nullopt},    {"C:", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(runtime::find_environment_value(c.name), c.value) << c.name;
    // The value ends with a zero byte, so it can be handed on as a string.
    auto comspec = *runtime::find_environment_value("comspec");
    EXPECT_EQ(comspec.data()[comspec.size()], '\0');
}

TEST_F(EnvironmentTable, MissingBlockIsReportedToTheCaller) {
    fake::os().environment.reset();
    EXPECT_FALSE(runtime::init_environment_table());
    EXPECT_EQ(runtime::find_environment_value("PATH"), std::nullopt);
}

TEST_F(EnvironmentTable, NoMemoryEndsWithFatalReportNine) {
    fake::os().environment = std::vector<std::string>{"PATH=C:\\"};
    fake::os().allocations_left = 0;
    EXPECT_EQ(exit_status_of([] { runtime::init_environment_table(); }), 255u);
    EXPECT_EQ(fake::os().streams[2].output, "\r\nruntime error R6009\r\n- not enough space for environment\r\n");
    EXPECT_EQ(fake::os().streams[1].output, "");
}

}  // namespace
