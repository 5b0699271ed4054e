/*
 * Numbers descriptors across blocks of descriptor_block slots, adds blocks on demand up to
 * descriptor_limit, and falls back to the platform's standard handles while the table is too small
 * to hold a descriptor.
 */
#include "runtime/descriptor_table.h"

#include <new>

#include "platform/memory.h"
#include "platform/standard_handles.h"

namespace sc::runtime {

int descriptor_count() { return descriptors().block_count * descriptor_block; }

// Descriptor 37 is slot 5 of block 1 (37 / 32 and 37 % 32).
descriptor& descriptor_at(int fd) { return descriptors().blocks[fd / descriptor_block][fd % descriptor_block]; }

bool add_descriptor_block() {
    descriptor_table& t = descriptors();
    if (descriptor_count() >= descriptor_limit) return false;
    void* memory = platform::allocate(sizeof(descriptor) * descriptor_block);
    if (!memory) return false;
    auto* block = static_cast<descriptor*>(memory);
    // Each slot is built in place, so a new block starts with no_handle, no flags and the
    // lookahead default.
    for (int i = 0; i < descriptor_block; ++i) new (&block[i]) descriptor{};
    t.blocks[t.block_count++] = block;
    return true;
}

int take_descriptor(platform::handle h, std::uint8_t flags) {
    // The search starts at 3, so the standard descriptors are never handed out; the table grows
    // only when the search passes its end.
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
    return platform_standard_handle(fd);
}

platform::handle platform_standard_handle(int fd) {
    static const platform::std_stream streams[3] = {platform::std_stream::input, platform::std_stream::output,
                                                    platform::std_stream::error};
    return platform::get_std_handle(streams[fd]);
}

platform::handle report_handle() {
    if (descriptor_count() > 2 && descriptor_at(2).handle != platform::no_handle) return descriptor_at(2).handle;
    return platform_standard_handle(2);
}

}  // namespace sc::runtime
