#include "process/pause_stop.h"
#include "process/process_state.h"
#include "recordio/units.h"

namespace sc::process {

void write_console_text(std::string_view text) {
    // Bytes go out raw: nothing in this system translates line ends, so there is no text mode
    // to switch off around the write.
    std::uint32_t done = 0;
    if (descriptor_count() > 1)
        os::write_file(descriptor_at(1).handle, text.data(), static_cast<std::uint32_t>(text.size()), done);
}

void end_pending_line() {
    if (recordio::console_output().pending_line_end()) write_console_text(line_end);
}

}  // namespace sc::process
