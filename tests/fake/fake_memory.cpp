// operator new for the native test binaries: the standard library's allocations made by the code
// under test can be made to fail like the fake OS's allocate calls, while the fake's own
// allocations and the tests' never fail.
#include <cstdlib>
#include <new>

#include "fake/fake_platform.h"

namespace sc::fake {
namespace {
constinit int internal_depth = 0;
constinit new_faults the_new_faults{};
}  // namespace

new_faults& operator_new_faults() { return the_new_faults; }

internal_scope::internal_scope() { ++internal_depth; }
internal_scope::~internal_scope() { --internal_depth; }

bool take_new_call() {
    new_faults& f = the_new_faults;
    if (internal_depth > 0 || f.calls_left < 0) return false;
    ++f.calls;
    if (f.calls_left == 0) return true;
    --f.calls_left;
    return false;
}

}  // namespace sc::fake

namespace {

void* allocate_or_throw(std::size_t bytes) {
    if (sc::fake::take_new_call()) throw std::bad_alloc();
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocate_or_null(std::size_t bytes) noexcept {
    if (sc::fake::take_new_call()) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

void* operator new(std::size_t bytes) { return allocate_or_throw(bytes); }
void* operator new[](std::size_t bytes) { return allocate_or_throw(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate_or_null(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
