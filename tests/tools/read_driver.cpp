// Test driver: reads the two control values from C:\KVRA\CONTROL.TXT the way the set control
// sequence does (open without status, one input statement of two integers, close) and prints
// them as "<first> <second>" CR LF on standard output. A failed read ends with the run-time
// error report and exit status 1, as in the product.
#include <cstdint>
#include <string>
#include <string_view>

#include "main/start_up.h"
#include "platform/files.h"
#include "platform/standard_handles.h"
#include "recordio/close_unit.h"
#include "recordio/list_read.h"
#include "recordio/open_unit.h"
#include "recordio/unit_connection.h"
#include "runtime/exit.h"

namespace {

constexpr std::string_view control_file = "C:\\KVRA\\CONTROL.TXT";
constexpr int control_unit = 10;

void print(const std::string& text) {
    std::uint32_t done = 0;
    sc::platform::write_file(sc::platform::get_std_handle(sc::platform::std_stream::output), text.data(),
                       static_cast<std::uint32_t>(text.size()), done);
}

}  // namespace

int main() {
    using namespace sc;
    main::start_up();

    std::int32_t set_count = 0;
    std::int32_t monitor_flag = 0;
    recordio::open_unit(control_unit, control_file);
    recordio::list_read_begin(control_unit);
    recordio::list_read_int32(&set_count);
    recordio::list_read_int32(&monitor_flag);
    recordio::list_read_end();
    recordio::close_unit(control_unit);

    print(std::to_string(set_count) + " " + std::to_string(monitor_flag) + "\r\n");
    runtime::end_process(0);
}
