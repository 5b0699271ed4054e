/*
 * Fills the descriptor table at start-up. init_descriptor_table first gets one block of
 * descriptors, then takes over what the parent listed in its hand-over block, then fills each of
 * descriptors 0 to 2 not taken over from the process's standard handles, marking it as text and as
 * a device or pipe by its file type. standard_handle reads the table and falls back to the OS's
 * standard handle for descriptors beyond it.
 */
#include "process/descriptor_table.h"

#include "process/exit.h"
#include "process/handover_block.h"

namespace sc::process {
namespace {

const os::std_stream standard_streams[3] = {os::std_stream::input, os::std_stream::output, os::std_stream::error};

// Takes over what the parent passed: open descriptors whose handle the OS still knows.
// Returns how many of descriptors 0 to 2 were taken over, as bits.
unsigned take_over_parent_descriptors() {
    os::startup_reserved reserved = os::get_startup_reserved();
    // A process started without a hand-over block takes nothing over.
    if (reserved.size == 0 || reserved.data == nullptr) return 0;
    auto entries = read_handover_block(reserved.data, reserved.size,
                                       handover_block_width(reserved.data, reserved.size));
    int count = static_cast<int>(entries.size());
    // Grows the table block by block until it holds every entry; a failed block cuts the count to
    // what fits.
    while (descriptor_count() < count)
        if (!add_descriptor_block()) count = descriptor_count();  // cut to the slots there are
    unsigned taken = 0;
    for (int fd = 0; fd < count; ++fd) {
        const handover_entry& e = entries[fd];
        if (e.handle == os::no_handle || !(e.flags & fd_open)) continue;
        // A handle whose type the OS cannot tell is dropped, so the descriptor falls back to the
        // standard handle.
        if (os::get_file_type(e.handle) == os::file_type::unknown) continue;
        descriptor_at(fd).handle = e.handle;
        descriptor_at(fd).flags = e.flags;
        // E.g. taken 0b101 means descriptors 0 and 2 came from the parent.
        if (fd < 3) taken |= 1u << fd;
    }
    return taken;
}

}  // namespace

void init_descriptor_table() {
    if (!add_descriptor_block()) fatal_start_up_report(no_space_for_descriptors);
    unsigned taken = take_over_parent_descriptors();
    for (int fd = 0; fd < 3; ++fd) {
        descriptor& d = descriptor_at(fd);
        if (taken & (1u << fd)) {
            // A taken-over descriptor keeps the parent's flags and only gains fd_text.
            d.flags |= fd_text;
            continue;
        }
        d.flags = fd_open | fd_text;
        os::handle h = os::get_std_handle(standard_streams[fd]);
        os::file_type type = h == os::no_handle ? os::file_type::unknown : os::get_file_type(h);
        if (type == os::file_type::unknown) {
            d.flags |= fd_device;  // a missing standard handle counts as a device
            continue;
        }
        d.handle = h;
        if (type == os::file_type::character) d.flags |= fd_device;
        if (type == os::file_type::pipe) d.flags |= fd_pipe;
    }
}

os::handle standard_handle(int fd) {
    if (fd < descriptor_count()) return descriptor_at(fd).handle;
    return os::get_std_handle(standard_streams[fd]);
}

}  // namespace sc::process
