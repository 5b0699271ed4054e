// What a parent hands this process at its start: the standard handles, and the two reserved fields
// of the start-up information (the hand-over block of the descriptor table).
#pragma once

#include <cstdint>

#include "platform/handle.h"

namespace sc::platform {

enum class std_stream { input, output, error };
handle get_std_handle(std_stream which);                // GetStdHandle; no_handle when invalid

struct startup_reserved {
    std::uint16_t size = 0;
    const std::uint8_t* data = nullptr;
};
startup_reserved get_startup_reserved();                // GetStartupInfoA, reserved fields

}  // namespace sc::platform
