#include "process/console/console_text.h"

#include "platform/platform.h"
#include "process/runtime/descriptor_table.h"
#include "recordio/unit_table.h"

namespace sc::process {

void write_console_text(std::string_view text) {
    // Bytes go out raw: nothing in this system translates line ends, so there is no text mode
    // to switch off around the write.
    os::handle out = standard_handle(1);
    std::uint32_t done = 0;
    if (out != os::no_handle) os::write_file(out, text.data(), static_cast<std::uint32_t>(text.size()), done);
}

void end_pending_line() {
    if (recordio::console_output().pending_line_end()) write_console_text(line_end);
}

}  // namespace sc::process
