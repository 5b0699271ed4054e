// Connecting a unit to a named file.
#pragma once

#include <string_view>

namespace sc::recordio {

// Connects unit `u` to a file. A `status` whose data() is null is absent (the default); an empty
// but present status matches no keyword. Does not return on failure.
void open_unit(int u, std::string_view file_name, std::string_view status = {});

enum class open_status { old_file, new_file, scratch, replace, unknown };
// The status keyword, without regard to case, followed by nothing but blanks. False: no match.
bool match_status(std::string_view text, open_status& status);

}  // namespace sc::recordio
