/*
 * Builds the process's descriptor table in blocks of descriptor_block slots, first taking over the
 * descriptors the parent handed over in the start-up reserved data, then filling any of 0 to 2 not
 * taken over from the platform's standard handles. init_descriptor_table must run before the
 * others touch the table. take_descriptor hands out slots from 3 up, growing the table a block at
 * a time, and free_descriptor returns a slot to its empty state.
 */
#include "process/runtime/descriptor_table.h"

#include <new>

#include "process/runtime/handover_block.h"
#include "process/runtime/start_up_report.h"

namespace sc::process {
namespace {

const os::std_stream standard_streams[3] = {os::std_stream::input, os::std_stream::output, os::std_stream::error};

// Takes over what the parent passed: open descriptors whose handle the OS still knows.
// Returns which of descriptors 0 to 2 were taken over, as bits.
unsigned take_over_parent_descriptors() {
    os::startup_reserved reserved = os::get_startup_reserved();
    if (reserved.size == 0 || reserved.data == nullptr) return 0;
    inherited_block block(reserved.data, reserved.size, handover_block_width(reserved.data, reserved.size));
    int count = static_cast<int>(block.count());
    // The table grows until it can hold every handed-over entry; when a block cannot be had, count
    // is cut to the slots there are, so later entries are dropped. For example, with 40 entries
    // and one block of 32, a second block is tried, and if it fails only descriptors 0 to 31 are
    // taken.
    while (descriptor_count() < count)
        if (!add_descriptor_block()) count = descriptor_count();  // cut to the slots there are
    unsigned taken = 0;
    for (int fd = 0; fd < count; ++fd) {
        os::handle h = block.handle(static_cast<std::size_t>(fd));
        std::uint8_t flags = block.flags(static_cast<std::size_t>(fd));
        if (h == os::no_handle || !(flags & fd_open)) continue;
        // A handle whose file type comes back unknown is left out, just as a closed or missing one
        // is.
        if (os::get_file_type(h) == os::file_type::unknown) continue;
        descriptor_at(fd).handle = h;
        descriptor_at(fd).flags = flags;
        // Only 0 to 2 are marked, so init_descriptor_table knows which standard descriptors need
        // no platform handle.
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
        // A taken-over standard descriptor keeps the parent's flags and is only switched to text
        // mode.
        if (taken & (1u << fd)) {
            d.flags |= fd_text;
            continue;
        }
        // A standard descriptor counts as open even when no usable handle is found below.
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

int descriptor_count() { return state().descriptor_block_count * descriptor_block; }

descriptor& descriptor_at(int fd) { return state().descriptor_blocks[fd / descriptor_block][fd % descriptor_block]; }

bool add_descriptor_block() {
    process_state& s = state();
    if (descriptor_count() >= descriptor_limit) return false;
    void* memory = os::allocate(sizeof(descriptor) * descriptor_block);
    if (!memory) return false;
    auto* block = static_cast<descriptor*>(memory);
    // Each slot starts with no_handle and zero flags, so it reads as free to take_descriptor.
    for (int i = 0; i < descriptor_block; ++i) new (&block[i]) descriptor{};
    s.descriptor_blocks[s.descriptor_block_count++] = block;
    return true;
}

int take_descriptor(os::handle h, std::uint8_t flags) {
    // Starting at 3 keeps the standard descriptors out of reach; running past the last slot adds a
    // block, and -1 comes back when none can be added.
    for (int fd = 3;; ++fd) {
        if (fd >= descriptor_count() && !add_descriptor_block()) return -1;
        descriptor& d = descriptor_at(fd);
        if (d.flags & fd_open) continue;
        d.handle = h;
        d.flags = flags;
        return fd;
    }
}

void free_descriptor(int fd) {
    descriptor& d = descriptor_at(fd);
    d.handle = os::no_handle;
    d.flags = 0;
}

os::handle standard_handle(int fd) {
    // Before init_descriptor_table, descriptor_count is 0, so the platform's standard handle
    // answers.
    if (fd < descriptor_count()) return descriptor_at(fd).handle;
    return os::get_std_handle(standard_streams[fd]);
}

}  // namespace sc::process
