// Connecting a unit to a named file.
#include <algorithm>
#include <cstring>

#include "process/runtime/error_code.h"
#include "process/runtime/process_state.h"
#include "recordio/connection_store.h"
#include "recordio/unit_close.h"
#include "recordio/units.h"

namespace sc::recordio {
namespace {

struct status_keyword {
    std::string_view text;
    open_status status;
};

constexpr status_keyword keywords[] = {
    {"OLD", open_status::old_file},     {"NEW", open_status::new_file}, {"SCRATCH", open_status::scratch},
    {"REPLACE", open_status::replace},  {"UNKNOWN", open_status::unknown},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name as the file system gets it: at most 259 characters, blanks cut at both ends.
std::string_view trimmed_name(std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), name_limit));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

[[nodiscard]] bool fail(int number, statement_kind kind, std::string_view name) {
    raise_run_time_error({number, kind, name, nullptr});
    return false;
}

// The slot whose file is the one `name` names, or -1. Asked of the file system only when some
// unit is connected.
int slot_of_same_file(const char* name) {
    bool any = std::any_of(std::begin(units().slots), std::end(units().slots),
                           [](const unit_slot& s) { return s.connection != nullptr; });
    if (!any) return -1;
    os::handle probe = os::create_file(name, 0, os::creation::open_existing);
    if (probe == os::no_handle) return -1;
    os::file_identity wanted;
    bool known = os::get_file_identity(probe, wanted);
    os::close_handle(probe);
    if (!known) return -1;
    for (int i = 0; i < unit_slots; ++i) {
        unit_connection* c = units().slots[i].connection;
        os::file_identity id;
        if (c && os::get_file_identity(handle_of(*c), id) && id.volume == wanted.volume && id.index == wanted.index)
            return i;
    }
    return -1;
}

// The file-system request, made up to three times with less access each time. The access that
// worked is recorded; on failure the error state of the last attempt is left.
os::handle open_file(unit_connection& c, os::creation how) {
    struct attempt {
        std::uint32_t bits;
        access_mode mode;
    };
    static const attempt attempts[] = {
        {os::access_read | os::access_write, access_mode::readwrite},
        {os::access_read, access_mode::read},
        {os::access_write, access_mode::write},
    };
    for (const attempt& a : attempts) {
        os::handle h = os::create_file(c.name, a.bits, how);
        if (h != os::no_handle) {
            c.access = a.mode;
            return h;
        }
        process::set_os_error(os::last_error());
    }
    return os::no_handle;
}

// The creation rule of the status; false when the file to be replaced cannot be removed.
bool creation_for(open_status status, const char* name, os::creation& how) {
    switch (status) {
        case open_status::old_file: how = os::creation::open_existing; return true;
        case open_status::unknown:
            how = os::file_exists(name) ? os::creation::open_existing : os::creation::create_new;
            return true;
        case open_status::replace:
            if (!os::delete_file(name)) {
                std::uint32_t error = os::last_error();
                // Nothing there to replace: create it. Anything else keeps the old file.
                if (error != process::os_error_number::file_not_found && error != process::os_error_number::path_not_found) {
                    process::set_os_error(error);
                    return false;
                }
            }
            how = os::creation::create_new;
            return true;
        case open_status::new_file:
        case open_status::scratch: how = os::creation::create_new; return true;
    }
    return false;
}

bool open_new_connection(int u, std::string_view name, open_status status) {
    int slot = free_slot();
    if (slot < 0) return fail(rte::unit_table_full, statement_kind::open, name);
    unit_connection* c = new_connection();
    if (!c) return fail(rte::no_memory, statement_kind::none, name);
    std::memcpy(c->name, name.data(), name.size());
    c->name[name.size()] = '\0';
    c->name_length = static_cast<int>(name.size());
    if (status == open_status::scratch) {
        c->close_disposition = disposition::remove;
        c->flags |= flag_scratch;
    }
    // The descriptor is taken before the file is touched, so a full table creates nothing.
    c->descriptor = process::take_descriptor(os::no_handle, process::fd_open);
    if (c->descriptor < 0) {
        release_connection(c);
        return fail(rte::too_many_open_files, statement_kind::open, name);
    }
    os::creation how = os::creation::open_existing;
    os::handle h = creation_for(status, c->name, how) ? open_file(*c, how) : os::no_handle;
    if (h == os::no_handle) {
        int number = open_error_number(process::last_error_state().error_code);
        process::free_descriptor(c->descriptor);
        release_connection(c);
        return fail(number, number == rte::no_memory ? statement_kind::none : statement_kind::open, name);
    }
    process::descriptor_at(c->descriptor).handle = h;
    // A file just created is empty: it can be written with no cut first.
    if (how == os::creation::create_new) c->flags |= flag_writing;
    units().slots[slot] = unit_slot{u, c};
    return true;
}

}  // namespace

bool match_status(std::string_view text, open_status& status) {
    for (const status_keyword& k : keywords) {
        if (text.size() < k.text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < k.text.size() && same; ++i) same = upper(text[i]) == k.text[i];
        if (!same) continue;
        if (text.find_first_not_of(' ', k.text.size()) != std::string_view::npos) continue;
        status = k.status;
        return true;
    }
    return false;
}

int open_error_number(int error_code) {
    namespace code = process::error_code_value;
    switch (error_code) {
        case code::not_found: return rte::not_found;
        case code::access_denied: return rte::access_denied;
        case code::file_exists: return rte::file_exists;
        case code::invalid: return rte::invalid_name;
        case code::too_many_open_files: return rte::too_many_open_files;
        case code::disk_full: return rte::disk_full;
        case code::no_memory: return rte::no_memory;
        default: return rte::invalid_name;  // any other refusal of the request
    }
}

void open_unit(int u, std::string_view file_name, std::string_view status) {
    if (u < lowest_unit || u > highest_unit) return (void)fail(rte::unit_out_of_range, statement_kind::none, {});
    open_status how = open_status::unknown;
    if (status.data() != nullptr && !match_status(status, how))
        return (void)fail(rte::bad_status, statement_kind::none, {});
    std::string_view name = trimmed_name(file_name);
    // An empty name, or one with a zero byte the file system would cut it at, names no file.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return (void)fail(rte::invalid_name, statement_kind::open, name);
    char zero_ended[name_limit + 1];
    std::memcpy(zero_ended, name.data(), name.size());
    zero_ended[name.size()] = '\0';

    int same = slot_of_same_file(zero_ended);
    if (same >= 0) {
        if (units().slots[same].unit != u) return (void)fail(rte::already_connected, statement_kind::open, name);
        return;  // already connected to this very file: nothing to change
    }
    if (int mine = slot_of(u); mine >= 0)
        if (!close_slot_or_raise(mine)) return;
    (void)open_new_connection(u, name, how);
}

}  // namespace sc::recordio
