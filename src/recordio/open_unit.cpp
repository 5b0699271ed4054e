// Connecting a unit to a named file: the status keyword, the name, the identity probe, up to
// three open attempts, then the slot.
#include "recordio/open_unit.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "recordio/close_unit.h"
#include "recordio/connection_store.h"
#include "recordio/error_numbers.h"
#include "recordio/run_time_error.h"
#include "recordio/unit_table.h"
#include "runtime/ascii_case.h"
#include "runtime/descriptor_table.h"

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

// The name as the file system gets it: at most name_limit characters, blanks cut at both ends.
std::string_view trimmed_name(std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), name_limit));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

using runtime::error;

// A failure of the open of `name`: reported under the kind open with that name.
void fail(const error& e, std::string_view name) { raise_run_time_error(e, statement_kind::open, nullptr, name); }

// The slot whose file is the one `name` names, or -1. Asked of the file system only when some
// unit is connected.
int slot_of_same_file(const char* name) {
    bool any = std::any_of(std::begin(units().slots), std::end(units().slots),
                           [](const unit_slot& s) { return s.connection != nullptr; });
    if (!any) return -1;
    platform::handle probe = platform::create_file(name, 0, platform::creation::open_existing);
    if (probe == platform::no_handle) return -1;
    platform::file_identity wanted;
    bool known = platform::get_file_identity(probe, wanted);
    platform::close_handle(probe);
    if (!known) return -1;
    for (int i = 0; i < unit_slots; ++i) {
        unit_connection* c = units().slots[i].connection;
        platform::file_identity id;
        if (c && platform::get_file_identity(handle_of(*c), id) && id.volume == wanted.volume && id.index == wanted.index)
            return i;
    }
    return -1;
}

// The file-system request, made up to three times with less access each time. The access that
// worked is recorded; on failure the error of the last attempt is the result.
error open_file(unit_connection& c, platform::creation how, platform::handle& opened) {
    struct attempt {
        std::uint32_t bits;
        access_mode mode;
    };
    static const attempt attempts[] = {
        {platform::access_read | platform::access_write, access_mode::readwrite},
        {platform::access_read, access_mode::read},
        {platform::access_write, access_mode::write},
    };
    error last;
    for (const attempt& a : attempts) {
        opened = platform::create_file(c.name, a.bits, how);
        if (opened != platform::no_handle) {
            c.access = a.mode;
            return {};
        }
        last = error::from_os(platform::last_error());
    }
    return last;
}

// The creation rule of the status. A file to be replaced that cannot be removed is a failure.
error creation_for(open_status status, const char* name, platform::creation& how) {
    switch (status) {
        case open_status::old_file: how = platform::creation::open_existing; return {};
        case open_status::unknown:
            how = platform::file_exists(name) ? platform::creation::open_existing : platform::creation::create_new;
            return {};
        case open_status::replace:
            if (!platform::delete_file(name)) {
                std::uint32_t os_error = platform::last_error();
                // Nothing there to replace: create it. Anything else keeps the old file.
                if (os_error != runtime::os_error_number::file_not_found &&
                    os_error != runtime::os_error_number::path_not_found)
                    return error::from_os(os_error);
            }
            how = platform::creation::create_new;
            return {};
        case open_status::new_file:
        case open_status::scratch: how = platform::creation::create_new; return {};
    }
    return {};
}

// Makes the connection and opens its file; the failure of any step, or none.
error connect(int u, std::string_view name, open_status status) {
    int slot = free_slot();
    if (slot < 0) return error::run_time(rte::unit_table_full);
    unit_connection* c = new_connection();
    if (!c) return error::from_os(runtime::os_error_number::not_enough_memory);
    std::memcpy(c->name, name.data(), name.size());
    c->name[name.size()] = '\0';
    c->name_length = static_cast<int>(name.size());
    if (status == open_status::scratch) {
        c->close_disposition = disposition::remove;
        c->flags |= flag_scratch;
    }
    // The descriptor is taken before the file is touched, so a full table creates nothing.
    c->descriptor = runtime::take_descriptor(platform::no_handle, runtime::fd_open);
    if (c->descriptor < 0) {
        release_connection(c);
        return error::from_os(runtime::os_error_number::too_many_open_files);
    }
    platform::creation how = platform::creation::open_existing;
    platform::handle h = platform::no_handle;
    error e = creation_for(status, c->name, how);
    if (!e) e = open_file(*c, how, h);
    if (e) {
        runtime::free_descriptor(c->descriptor);
        release_connection(c);
        return e;
    }
    runtime::descriptor_at(c->descriptor).handle = h;
    // A file just created is empty: it can be written with no cut first.
    if (how == platform::creation::create_new) {
        c->created = true;
        c->flags |= flag_writing;
    }
    units().slots[slot] = unit_slot{u, c};
    return {};
}

}  // namespace

bool match_status(std::string_view text, open_status& status) {
    for (const status_keyword& k : keywords) {
        if (!runtime::starts_with_ignoring_case(text, k.text)) continue;
        if (text.find_first_not_of(' ', k.text.size()) != std::string_view::npos) continue;
        status = k.status;
        return true;
    }
    return false;
}

void open_unit(int u, std::string_view file_name, std::string_view status) {
    if (!unit_in_range(u)) return fail(error::run_time(rte::unit_out_of_range), {});
    open_status how = open_status::unknown;
    if (status.data() != nullptr && !match_status(status, how)) return fail(error::run_time(rte::bad_status), {});
    std::string_view name = trimmed_name(file_name);
    // An empty name, or one with a zero byte the file system would cut it at, names no file.
    if (name.empty() || name.find('\0') != std::string_view::npos) return fail(error::run_time(rte::invalid_name), name);
    char zero_ended[name_limit + 1];
    std::memcpy(zero_ended, name.data(), name.size());
    zero_ended[name.size()] = '\0';

    if (int same = slot_of_same_file(zero_ended); same >= 0) {
        if (units().slots[same].unit != u) fail(error::run_time(rte::already_connected), name);
        return;  // already connected to this very file: nothing to change
    }
    if (int mine = slot_of(u); mine >= 0) {
        unit_connection* c = units().slots[mine].connection;
        if (error e = close_slot(mine)) return raise_run_time_error(e, statement_kind::close, c);
    }
    if (error e = connect(u, name, how)) fail(e, name);
}

}  // namespace sc::recordio
