// The property check every fuzz target uses: a property that does not hold prints
// "<target>.cpp:<line>: property failed: <property>" and aborts, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace sc::fuzz {

// Set by a target that has more to show when a property fails (called before the abort).
inline void (*show_on_failure)() = nullptr;

[[noreturn]] inline void property_failed(const char* file, int line, const char* property) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, property);
    if (show_on_failure) show_on_failure();
    std::abort();
}

}  // namespace sc::fuzz

#define CHECK(property) ((property) ? void() : ::sc::fuzz::property_failed(__FILE_NAME__, __LINE__, #property))
