// Working memory for one call, taken from the OS allocator so that running out of it is a result
// the caller can act on, and released when its owner goes out of scope.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/memory.h"

namespace sc::runtime {

struct os_releaser {
    void operator()(void* block) const noexcept { platform::release(block); }
};

template <class T>
using os_buffer = std::unique_ptr<T[], os_releaser>;

// Room for `count` values of T, or null when no memory can be had.
template <class T>
os_buffer<T> allocate_buffer(std::size_t count) {
    return os_buffer<T>(static_cast<T*>(platform::allocate(count * sizeof(T))));
}

}  // namespace sc::runtime
