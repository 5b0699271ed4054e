#include "runtime/inherited_descriptors.h"

#include "platform/files.h"
#include "platform/standard_handles.h"
#include "runtime/descriptor_table.h"
#include "runtime/handover_block.h"

namespace sc::runtime {
namespace {

// Takes over what the parent passed: open descriptors whose handle the OS still knows.
// Returns which of descriptors 0 to 2 were taken over, as bits.
unsigned take_over_parent_descriptors() {
    platform::startup_reserved reserved = platform::get_startup_reserved();
    if (reserved.size == 0 || reserved.data == nullptr) return 0;
    inherited_block block(reserved.data, reserved.size, handover_block_width(reserved.data, reserved.size));
    int count = static_cast<int>(block.count());
    while (descriptor_count() < count)
        if (!add_descriptor_block()) count = descriptor_count();  // cut to the slots there are
    unsigned taken = 0;
    for (int fd = 0; fd < count; ++fd) {
        platform::handle h = block.handle(static_cast<std::size_t>(fd));
        std::uint8_t flags = block.flags(static_cast<std::size_t>(fd));
        if (h == platform::no_handle || !(flags & fd_open)) continue;
        if (platform::get_file_type(h) == platform::file_type::unknown) continue;
        descriptor_at(fd).handle = h;
        descriptor_at(fd).flags = flags;
        if (fd < 3) taken |= 1u << fd;
    }
    return taken;
}

}  // namespace

bool init_descriptor_table() {
    if (!add_descriptor_block()) return false;
    unsigned taken = take_over_parent_descriptors();
    for (int fd = 0; fd < 3; ++fd) {
        descriptor& d = descriptor_at(fd);
        if (taken & (1u << fd)) {
            d.flags |= fd_text;
            continue;
        }
        d.flags = fd_open | fd_text;
        platform::handle h = platform_standard_handle(fd);
        platform::file_type type = h == platform::no_handle ? platform::file_type::unknown : platform::get_file_type(h);
        if (type == platform::file_type::unknown) {
            d.flags |= fd_device;  // a missing standard handle counts as a device
            continue;
        }
        d.handle = h;
        if (type == platform::file_type::character) d.flags |= fd_device;
        if (type == platform::file_type::pipe) d.flags |= fd_pipe;
    }
    return true;
}

}  // namespace sc::runtime
