#include "runtime/descriptor_table.h"

#include <new>

#include "runtime/handover_block.h"
#include "runtime/start_up_report.h"

namespace sc::runtime {
namespace {

const platform::std_stream standard_streams[3] = {platform::std_stream::input, platform::std_stream::output, platform::std_stream::error};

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

void init_descriptor_table() {
    if (!add_descriptor_block()) fatal_start_up_report(no_space_for_descriptors);
    unsigned taken = take_over_parent_descriptors();
    for (int fd = 0; fd < 3; ++fd) {
        descriptor& d = descriptor_at(fd);
        if (taken & (1u << fd)) {
            d.flags |= fd_text;
            continue;
        }
        d.flags = fd_open | fd_text;
        platform::handle h = platform::get_std_handle(standard_streams[fd]);
        platform::file_type type = h == platform::no_handle ? platform::file_type::unknown : platform::get_file_type(h);
        if (type == platform::file_type::unknown) {
            d.flags |= fd_device;  // a missing standard handle counts as a device
            continue;
        }
        d.handle = h;
        if (type == platform::file_type::character) d.flags |= fd_device;
        if (type == platform::file_type::pipe) d.flags |= fd_pipe;
    }
}

int descriptor_count() { return state().descriptor_block_count * descriptor_block; }

descriptor& descriptor_at(int fd) { return state().descriptor_blocks[fd / descriptor_block][fd % descriptor_block]; }

bool add_descriptor_block() {
    process_state& s = state();
    if (descriptor_count() >= descriptor_limit) return false;
    void* memory = platform::allocate(sizeof(descriptor) * descriptor_block);
    if (!memory) return false;
    auto* block = static_cast<descriptor*>(memory);
    for (int i = 0; i < descriptor_block; ++i) new (&block[i]) descriptor{};
    s.descriptor_blocks[s.descriptor_block_count++] = block;
    return true;
}

int take_descriptor(platform::handle h, std::uint8_t flags) {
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
    d.handle = platform::no_handle;
    d.flags = 0;
}

platform::handle standard_handle(int fd) {
    if (fd < descriptor_count()) return descriptor_at(fd).handle;
    return platform::get_std_handle(standard_streams[fd]);
}

}  // namespace sc::runtime
