#include "kit_files.h"

#include <windows.h>

namespace sc::kit {

namespace {

std::string own_folder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path, length);
    std::size_t slash = text.find_last_of('\\');
    // A path without a backslash falls back to the current folder ".".
    return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

}  // namespace

kit_files locate_kit() {
    kit_files kit;
    kit.folder = own_folder();
    kit.controller = kit.folder + "\\setcontrol.exe";
    // The release folder holds x64\ and x86\, each with its own stand-ins.
    std::string other = full_path(kit.folder + (sizeof(void*) == 8 ? "\\..\\x86" : "\\..\\x64"));
    if (exists(other + "\\nuvor_standin.exe")) kit.other_width = other;
    return kit;
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string full_path(const std::string& path) {
    char full[MAX_PATH] = {};
    DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    // A length of 0 means failure, and a length of MAX_PATH or more is the size needed; both
    // return the path as given.
    return length && length < MAX_PATH ? std::string(full, length) : path;
}

}  // namespace sc::kit
