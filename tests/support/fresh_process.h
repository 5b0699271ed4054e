// The one reset of everything process-wide, for every test fixture: the record I/O state, the
// process state and the fake OS, always in this order (connections hold descriptors of the
// process state, and both release their memory through the fake OS). A test that sets up the
// fake machine first and then starts a process on it uses the first two alone.
//
// A test program links only the libraries it tests, so a layer's state may not be in it at all.
// Each layer's reset lives in the object that holds the layer's state, and is named here as a weak
// symbol: it is there exactly when the state is, and the reset skips a layer whose state the
// program does not hold.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "fake/fake_platform.h"
#include "recordio/record_io_state.h"
#include "runtime/process_state.h"

namespace sc::recordio {
[[gnu::weak]] void reset_record_io();
}
namespace sc::runtime {
[[gnu::weak]] void reset_process_state();
}
// A change of either signature would leave the weak name above a different function, never linked.
static_assert(std::is_same_v<decltype(&sc::recordio::reset_record_io), void (*)()>);
static_assert(std::is_same_v<decltype(&sc::runtime::reset_process_state), void (*)()>);

namespace sc::testing {

// A new, not yet started process on the same fake machine.
inline void reset_process() {
    if (recordio::reset_record_io) recordio::reset_record_io();
    if (runtime::reset_process_state) runtime::reset_process_state();
}

// A new process on a new fake machine: empty disk but for C:\KVRA, no faults.
inline void reset_everything() {
    reset_process();
    fake::reset();
}

// The one way the tests run a step and catch the end of the fake process: the status the process
// ended with while running `f`, or nothing when `f` returned.
inline std::optional<std::uint32_t> exit_status_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const fake::process_exit& e) {
        return e.status;
    }
    return std::nullopt;
}

// While it lives, operator new fails for the code under test after `successes` more calls.
class failing_new {
public:
    explicit failing_new(long successes) {
        fake::allocation_faults_state().new_calls_left = successes;
        fake::allocation_faults_state().new_calls = 0;
    }
    ~failing_new() { fake::allocation_faults_state().new_calls_left = -1; }
    failing_new(const failing_new&) = delete;
    failing_new& operator=(const failing_new&) = delete;
};

}  // namespace sc::testing
