// The pre-flight check's calls over the fake OS: its files and folders, and a process list and a
// Windows width of the check's own.
#include "fake/fake_check_calls.h"

#include "fake/fake_calls.h"
#include "fake/fake_faults.h"
#include "fake/fake_platform.h"

namespace sc::fake {

std::vector<std::string>& running_processes() {
    static std::vector<std::string> names;
    return names;
}

int& system_width() {
    static int width = 8;
    return width;
}

void reset_check_calls() {
    running_processes().clear();
    system_width() = 8;
}

}  // namespace sc::fake

namespace sc::platform {
using namespace sc::fake;

entry_kind get_entry_kind(const char* name) {
    const internal_scope scope;
    record("get_entry_kind", no_handle, 0, name);
    if (auto f = take_fault("get_entry_kind", no_handle, name)) return fail(f->error), entry_kind::missing;
    auto key = normalise(name);
    auto& s = fake::os();
    if (s.folders.count(key)) return entry_kind::folder;
    if (s.files.count(key)) return entry_kind::file;
    return fail(s.folders.count(folder_of(key)) ? error_file_not_found : error_path_not_found), entry_kind::missing;
}

bool can_open_for_writing(const char* name) {
    const internal_scope scope;
    record("can_open_for_writing", no_handle, access_write, name);
    if (auto f = take_fault("can_open_for_writing", no_handle, name)) return fail(f->error);
    auto key = normalise(name);
    auto& s = fake::os();
    if (auto r = s.refusals.find(key); r != s.refusals.end() && (r->second.access_mask & access_write) != 0)
        return fail(r->second.error);
    if (s.folders.count(key)) return fail(error_access_denied);  // a folder cannot be opened as a file
    if (!s.folders.count(folder_of(key))) return fail(error_path_not_found);
    if (!s.files.count(key)) return fail(error_file_not_found);
    return true;
}

bool list_process_names(process_name_visitor visit, void* context) {
    const internal_scope scope;
    record("list_process_names");
    if (auto f = take_fault("list_process_names")) return fail(f->error);
    // Copied first: a visitor may not change the list it is shown.
    const std::vector<std::string> names = running_processes();
    for (const std::string& name : names) visit(name.c_str(), context);
    return true;
}

int native_system_width() {
    const internal_scope scope;
    record("native_system_width");
    return system_width();
}

}  // namespace sc::platform
