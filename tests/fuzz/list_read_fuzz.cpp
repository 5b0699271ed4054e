// libFuzzer target for list-directed input, over the real unit layer and the fake OS.
//
// The fuzz input is the file C:\KVRA\IN.TXT on the fake disk; unit 1 is opened on it as the
// controller opens its control file, and two statements read six integers. Each input is read
// twice, with the file's 1024-byte blocks and with small blocks; the values and the error must
// not depend on the block size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake/fake_platform.h"
#include "recordio/connection_lookup.h"
#include "recordio/list_read.h"
#include "recordio/open_unit.h"
#include "recordio/record_io_start.h"
#include "recordio/record_io_state.h"
#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/environment.h"
#include "runtime/exit.h"
#include "runtime/inherited_descriptors.h"
#include "runtime/process_state.h"
#include "support/fresh_process.h"

namespace {

using namespace sc;
using namespace sc::recordio;

struct outcome {
    std::int32_t values[6] = {-7, -7, -7, -7, -7, -7};
    std::string report;  // standard error: the run-time error report, if any
    bool operator==(const outcome& o) const {
        return report == o.report && std::memcmp(values, o.values, sizeof values) == 0;
    }
};

void fresh_process() { sc::testing::reset_everything(); }

// Two statements: `first` items, then the rest of the six.
outcome read_all(const std::uint8_t* data, std::size_t size, int block, int first) {
    fresh_process();
    fake::add_file("C:\\KVRA\\IN.TXT", std::string(reinterpret_cast<const char*>(data), size));
    outcome o;
    // A read may end the process; what it left is checked below.
    sc::testing::exit_status_of([&] {
        runtime::init_descriptor_table();
        runtime::init_environment_table();
        runtime::init_exit_routines();
        init_units();
        open_unit(1, "C:\\KVRA\\IN.TXT");
        find_connection(1, statement_kind::read)->capacity = block;  // smaller reads, same rules
        list_read_begin(1);
        for (int i = 0; i < first; ++i) list_read_int32(&o.values[i]);
        list_read_end();
        list_read_begin(1);
        for (int i = first; i < 6; ++i) list_read_int32(&o.values[i]);
        list_read_end();
    });
    o.report = fake::os().streams[2].output;
    const list_read_state& s = record_io().read;
    if (s.value_length < 0 || s.value_length > value_limit) std::abort();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int small = 1 + data[0] % 67;
    const int first = data[0] % 7;
    ++data;
    --size;
    outcome whole = read_all(data, size, file_buffer_size, first);
    outcome pieces = read_all(data, size, small, first);
    fresh_process();  // nothing of this input's process is left when the next one starts
    if (!(whole == pieces)) std::abort();
    return 0;
}
