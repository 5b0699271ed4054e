#include "process/runtime/process_state.h"

#include <new>

namespace sc::process {
namespace {
process_state the_state;
}

process_state& state() { return the_state; }

void reset_process_state() {
    for (descriptor* block : the_state.descriptor_blocks) os::release(block);
    os::release(the_state.environment_copy);
    os::release(the_state.exit_routines);
    the_state = process_state{};
}

void init_version_record() {
    version_record& v = the_state.version;
    v.raw = os::get_version();
    v.word = static_cast<std::uint16_t>(v.raw >> 16);
    v.major = static_cast<std::uint8_t>(v.raw & 0xFF);
    v.minor = static_cast<std::uint8_t>((v.raw >> 8) & 0xFF);
    v.combined = v.major * 256u + v.minor;
}

void init_code_page() {
    the_state.code_page = os::get_acp();
    the_state.double_byte = os::is_double_byte_code_page(the_state.code_page);
}

int descriptor_count() { return static_cast<int>(the_state.descriptor_blocks.size()) * descriptor_block; }

descriptor& descriptor_at(int fd) { return the_state.descriptor_blocks[fd / descriptor_block][fd % descriptor_block]; }

bool add_descriptor_block() {
    if (descriptor_count() >= descriptor_limit) return false;
    void* memory = os::allocate(sizeof(descriptor) * descriptor_block);
    if (!memory) return false;
    auto* block = static_cast<descriptor*>(memory);
    for (int i = 0; i < descriptor_block; ++i) new (&block[i]) descriptor{};
    the_state.descriptor_blocks.push_back(block);
    return true;
}

int take_descriptor(os::handle h, std::uint8_t flags) {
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

}  // namespace sc::process
