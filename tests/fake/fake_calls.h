// What each part of the fake OS shares in making a call: recording it, failing it with a Win32
// error number, and the resets of the parts that keep state of their own, which reset() calls.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handle.h"

namespace sc::fake {

// Win32 error numbers the fake produces.
inline constexpr std::uint32_t error_file_not_found = 2;
inline constexpr std::uint32_t error_path_not_found = 3;
inline constexpr std::uint32_t error_invalid_handle = 6;
inline constexpr std::uint32_t error_file_exists = 80;
inline constexpr std::uint32_t error_access_denied = 5;
inline constexpr std::uint32_t error_sharing_violation = 32;
inline constexpr std::uint32_t error_bad_exe_format = 193;

// Records one call; throws runaway past the call limit.
void record(const std::string& op, platform::handle h = platform::no_handle, std::uint32_t count = 0,
            std::string text = {});
// Sets the last error and returns false.
bool fail(std::uint32_t error);
// The folder part of a normalised name ("" for none).
std::string folder_of(const std::string& normalised);

// The state of the pre-flight check's calls (fake_check_calls.cpp) back to its start. Only the
// check's programs link those calls: a weak symbol, there exactly when the calls are.
[[gnu::weak]] void reset_check_calls();

}  // namespace sc::fake
