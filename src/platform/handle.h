// The narrow interface between the controller's logic and the operating system, split by client:
// one header for each group of calls (files.h, processes.h, memory.h, standard_handles.h,
// this_process.h, journal_calls.h, check_calls.h), and this one for what they all share, the
// handle and the error of the last failed call.
//
// Every OS call the system makes goes through these functions. The Win32 build links
// src/platform/win32; the native unit tests link tests/fake instead, which records each call
// and can inject failures. Nothing above these headers includes <windows.h>.
#pragma once

#include <cstdint>

namespace sc::platform {

// An OS handle at the platform's own width (4 bytes on i686, 8 on x86_64); -1 is "none".
using handle = std::intptr_t;
inline constexpr handle no_handle = -1;

bool close_handle(handle h);                            // CloseHandle
std::uint32_t last_error();                             // GetLastError

}  // namespace sc::platform
