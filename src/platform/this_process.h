// This process's own facts, taken once at start-up, and its end: the version, the code page, the
// command line, the environment block, the exit and the top-level exception handler.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sc::platform {

std::uint32_t get_version();                            // GetVersion
std::uint32_t get_acp();                                // GetACP
bool is_lead_byte(std::uint32_t code_page, unsigned char c);  // first byte of a double-byte char
bool is_double_byte_code_page(std::uint32_t code_page);
const char* get_command_line();                         // GetCommandLineA; null when missing
// The environment block as ANSI strings, each ended by a zero byte and the block by one more, in
// memory from allocate() that the caller releases; `size` counts every byte. `missing` when the
// platform gives no block, `no_memory` when it cannot be copied.
enum class block_result { ok, missing, no_memory };
block_result get_environment_block(char*& block, std::size_t& size);

[[noreturn]] void exit_process(std::uint32_t status);   // ExitProcess

// Called with the exception code of an exception that nothing else handles, once the platform's
// unhandled-exception filter leaves it to the program (SetUnhandledExceptionFilter).
using exception_exit = void (*)(std::uint32_t code);
void set_exception_exit(exception_exit on_exception);

}  // namespace sc::platform
