// Where the kit's own programs are: its folder with the stand-ins, the controller under test and,
// in a release folder, the stand-ins of the other width.
#pragma once

#include <string>

namespace sc::kit {

struct kit_files {
    std::string folder;  // where the kit and the stand-ins are
    std::string controller;
    std::string other_width;  // the stand-ins of the other width, or empty
};

// The kit's own folder, the controller beside it, and the release folder's x86\ or x64\ when it
// holds stand-ins.
kit_files locate_kit();

bool exists(const std::string& path);
// The path made whole against the current folder; the path as given when that fails.
std::string full_path(const std::string& path);

}  // namespace sc::kit
