/*
 * Works out what a named entry is (folder, missing, unknown, unreadable or readable). It first
 * asks the platform for the entry's kind and, only for a file, tries a read-only open of the
 * existing file and closes the handle at once. in_folder and file_name_of join and split paths on
 * either separator. what_is_wrong turns a probe into the end of a sentence, quoting the OS error
 * number only for the two states that carry one.
 */
#include "check/file_probe.h"

#include "platform/check_calls.h"
#include "platform/files.h"

namespace sc::check {

file_probe probe_file(const std::string& name) {
    switch (platform::get_entry_kind(name.c_str())) {
        case platform::entry_kind::folder: return {file_state::folder, {}};
        case platform::entry_kind::missing: {
            // last_error is read straight after get_entry_kind, before any other platform call can
            // replace it.
            runtime::error why = runtime::error::from_os(platform::last_error());
            // A name that cannot be looked at is not known to be missing.
            return {why.not_found() ? file_state::missing : file_state::unknown, why};
        }
        case platform::entry_kind::file: break;
    }
    platform::handle h = platform::create_file(name.c_str(), platform::access_read, platform::creation::open_existing);
    if (h == platform::no_handle) return {file_state::unreadable, runtime::error::from_os(platform::last_error())};
    platform::close_handle(h);
    return {file_state::readable, {}};
}

std::string in_folder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, so in_folder("", "A.TXT") gives just A.TXT; "C:\KVRA/"
    // gets none added either.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path + std::string(name);
}

std::string_view file_name_of(std::string_view path) {
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string what_is_wrong(const file_probe& probe) {
    switch (probe.state) {
        case file_state::readable: return "is there and readable";
        case file_state::missing: return "is missing";
        case file_state::folder: return "is a folder, not a file";
        case file_state::unknown: return "cannot be looked at (error " + std::to_string(probe.why.os_error) + ")";
        case file_state::unreadable: break;
    }
    return "cannot be opened for reading (error " + std::to_string(probe.why.os_error) + ")";
}

}  // namespace sc::check
