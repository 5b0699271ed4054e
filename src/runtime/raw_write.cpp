/*
 * The count written and the call's result are both ignored, so a short or failed write is lost.
 */
#include "runtime/raw_write.h"

#include "platform/files.h"

namespace sc::runtime {

void write_or_drop(platform::handle h, std::string_view bytes) {
    if (h == platform::no_handle || bytes.empty()) return;
    std::uint32_t done = 0;
    platform::write_file(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
}

}  // namespace sc::runtime
