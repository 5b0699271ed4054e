// Memory the system must be able to do without (connection buffers, working strings, its tables).
#pragma once

#include <cstddef>

namespace sc::platform {

void* allocate(std::size_t bytes);                      // HeapAlloc; null when no memory can be had
void release(void* block);                              // HeapFree; null is nothing

}  // namespace sc::platform
