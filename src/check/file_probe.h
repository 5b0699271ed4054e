// Looking at a file the controller will need, without touching it: is it there, is it a file,
// can it be opened for reading. Only a read-only open of an existing file is made, so nothing
// is created and no time of the file changes.
#pragma once

#include <string>
#include <string_view>

#include "runtime/error.h"

namespace sc::check {

// unknown: the name itself cannot be looked at (a folder on its way that may not be listed), so the
// file may or may not be there; unreadable: it is there, but cannot be opened for reading.
enum class file_state { readable, missing, folder, unreadable, unknown };

struct file_probe {
    file_state state = file_state::readable;
    runtime::error why;  // for unreadable and unknown: the OS's reason
};

file_probe probe_file(const std::string& name);

// The file `name` inside `folder`: the folder, one backslash, the name ("C:\KVRA" and
// "FSM1.TXT" give C:\KVRA\FSM1.TXT; a folder ending in a separator gets none more).
std::string in_folder(std::string_view folder, std::string_view name);

// The file name at the end of a path: "C:\KVRA\NUVOR.EXE" gives NUVOR.EXE.
std::string_view file_name_of(std::string_view path);

// What is wrong with the file, as the end of a sentence that starts with its name: "is missing",
// "is a folder, not a file", "cannot be opened for reading (error 32)", "cannot be looked at
// (error 5)".
std::string what_is_wrong(const file_probe& probe);

}  // namespace sc::check
