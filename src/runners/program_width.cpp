#include "runners/program_width.h"

#include <array>
#include <string_view>

#include "platform/files.h"
#include "runtime/ascii_case.h"
#include "runtime/handover_block.h"
#include "runtime/little_endian.h"

namespace sc::runners {
namespace {

constexpr std::size_t dos_header_size = 64;
constexpr std::size_t e_lfanew_at = 0x3C;

// Command files run in the command interpreter, and a .com file is not read as a PE image here:
// the child's width is not the file's to tell.
bool runs_without_pe_image(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view extension = name.substr(name.size() - 4);
    for (std::string_view command_file : {".bat", ".cmd", ".com"})
        if (runtime::starts_with_ignoring_case(extension, command_file)) return true;
    return false;
}

}  // namespace

std::optional<std::uint32_t> pe_header_offset(const std::uint8_t* head, std::size_t n) {
    if (!head || n < dos_header_size || head[0] != 'M' || head[1] != 'Z') return std::nullopt;
    return static_cast<std::uint32_t>(runtime::read_little_endian(head + e_lfanew_at, 4));
}

int handle_width_of_pe_header(const std::uint8_t* at, std::size_t n, int own_width) {
    if (!at || n < pe_header_prefix || at[0] != 'P' || at[1] != 'E' || at[2] != 0 || at[3] != 0) return own_width;
    switch (runtime::read_little_endian(at + 4, 2)) {
    case machine_i386: return 4;
    case machine_x64:
    case machine_arm64: return 8;
    default: return own_width;
    }
}

int handle_width_of_file(platform::handle file, int own_width) {
    // Only a disk file is read: a device could block the read and with it the start.
    if (platform::get_file_type(file) != platform::file_type::disk) return own_width;
    std::array<std::uint8_t, image_head_size> head{};
    std::uint32_t got = 0;
    if (!platform::read_file(file, head.data(), static_cast<std::uint32_t>(head.size()), got)) return own_width;
    std::optional<std::uint32_t> at = pe_header_offset(head.data(), got);
    if (!at) return own_width;
    if (std::uint64_t{*at} + pe_header_prefix <= got)
        return handle_width_of_pe_header(head.data() + *at, got - *at, own_width);
    if (got < head.size()) return own_width;  // the file ends before its PE header
    std::array<std::uint8_t, pe_header_prefix> header{};
    if (!platform::set_file_pointer(file, *at)) return own_width;
    if (!platform::read_file(file, header.data(), static_cast<std::uint32_t>(header.size()), got)) return own_width;
    return handle_width_of_pe_header(header.data(), got, own_width);
}

int handle_width_for_program(const std::string& file_name) {
    if (runs_without_pe_image(file_name)) return runtime::native_handle_width;
    // Only OS calls here: the error state of the last failure stays as it is.
    platform::handle file = platform::create_file(file_name.c_str(), platform::access_read, platform::creation::open_existing);
    if (file == platform::no_handle) return runtime::native_handle_width;
    int width = handle_width_of_file(file, runtime::native_handle_width);
    platform::close_handle(file);
    return width;
}

}  // namespace sc::runners
