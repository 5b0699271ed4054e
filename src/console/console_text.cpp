#include "console/console_text.h"

#include "platform/platform.h"
#include "runtime/descriptor_table.h"
#include "recordio/unit_table.h"

namespace sc::console {

void write_console_text(std::string_view text) {
    // Bytes go out raw: nothing in this system translates line ends, so there is no text mode
    // to switch off around the write.
    platform::handle out = runtime::standard_handle(1);
    std::uint32_t done = 0;
    if (out != platform::no_handle) platform::write_file(out, text.data(), static_cast<std::uint32_t>(text.size()), done);
}

void end_pending_line() {
    if (recordio::console_output().pending_line_end()) write_console_text(line_end);
}

}  // namespace sc::console
