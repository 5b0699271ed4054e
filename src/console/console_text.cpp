#include "console/console_text.h"

#include "recordio/unit_table.h"
#include "runtime/descriptor_table.h"
#include "runtime/raw_write.h"

namespace sc::console {

void write_console_text(std::string_view text) {
    // Bytes go out raw: nothing in this system translates line ends, so there is no text mode
    // to switch off around the write.
    runtime::write_or_drop(runtime::standard_handle(1), text);
}

void end_pending_line() {
    if (recordio::console_output().pending_line_end()) write_console_text(line_end);
}

}  // namespace sc::console
