/*
 * Allocates file connections together with their fixed-size byte buffers, frees both, and maps a
 * connection's descriptor to an OS handle.
 */
#include "recordio/connection_store.h"

#include <new>

#include "platform/handle.h"
#include "platform/memory.h"
#include "runtime/descriptor_table.h"

namespace sc::recordio {

unit_connection* new_connection() {
    void* memory = platform::allocate(sizeof(unit_connection));
    if (!memory) return nullptr;
    auto* buffer = static_cast<std::uint8_t*>(platform::allocate(file_buffer_size));
    // If the buffer cannot be had, the connection memory is released first, so a half-made
    // connection is never left behind.
    if (!buffer) {
        platform::release(memory);
        return nullptr;
    }
    // Placement new builds the object in raw memory, so release_connection runs the destructor
    // before releasing that memory.
    auto* c = new (memory) unit_connection{};
    c->buffer = buffer;
    c->capacity = file_buffer_size;
    return c;
}

void release_connection(unit_connection* c) {
    if (!c) return;
    platform::release(c->buffer);
    c->~unit_connection();
    platform::release(c);
}

platform::handle handle_of(const unit_connection& c) {
    if (c.descriptor < 0) return platform::no_handle;
    // Descriptors 0 to 2 are the standard streams; larger ones come from the descriptor table, and
    // one past its end has no handle.
    if (c.descriptor < 3) return runtime::standard_handle(c.descriptor);
    return c.descriptor < runtime::descriptor_count() ? runtime::descriptor_at(c.descriptor).handle : platform::no_handle;
}

}  // namespace sc::recordio
