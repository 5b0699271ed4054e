/*
 * Takes the version and code page once: the low byte of the raw value is the major number, the
 * next byte the minor, and the upper half the word.
 */
#include "runtime/version_code_page.h"

#include "platform/this_process.h"

namespace sc::runtime {

void init_version_record() {
    version_record& v = version();
    v.raw = platform::get_version();
    v.word = static_cast<std::uint16_t>(v.raw >> 16);
    v.major = static_cast<std::uint8_t>(v.raw & 0xFF);
    v.minor = static_cast<std::uint8_t>((v.raw >> 8) & 0xFF);
    v.combined = v.major * 256u + v.minor;
}

void init_code_page() {
    process_code_page& cp = code_page();
    cp.number = platform::get_acp();
    cp.double_byte = platform::is_double_byte_code_page(cp.number);
}

}  // namespace sc::runtime
