// Allocation failures for the native test binaries: platform::allocate calls and the standard library's
// operator new calls made by the code under test can be made to fail, once or from some call on,
// while the fake's own allocations and the tests' never fail.
#include <cstdlib>
#include <new>

#include "fake/fake_platform.h"

namespace sc::fake {
namespace {
constinit int internal_depth = 0;
constinit allocation_faults the_faults{};
}  // namespace

internal_scope::internal_scope() { ++internal_depth; }
internal_scope::~internal_scope() { --internal_depth; }

allocation_faults& allocation_faults_state() { return the_faults; }

bool take_allocation(bool by_new) {
    allocation_faults& f = the_faults;
    if (by_new && internal_depth > 0) return false;
    bool fails = false;
    if (by_new && f.new_calls_left >= 0) {
        ++f.new_calls;
        if (f.new_calls_left == 0)
            fails = true;
        else
            --f.new_calls_left;
    }
    if (f.fail_at > 0) {
        ++f.allocations;
        if (f.allocations == f.fail_at || (f.persistent && f.allocations > f.fail_at)) {
            f.met = true;
            fails = true;
        }
    }
    return fails;
}

}  // namespace sc::fake

namespace {

void* allocate_or_throw(std::size_t bytes) {
    if (sc::fake::take_allocation(true)) throw std::bad_alloc();
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocate_or_null(std::size_t bytes) noexcept {
    if (sc::fake::take_allocation(true)) return nullptr;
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
