#include "sandbox_config.h"

#include <windows.h>

#include <string>

#include "kit_console.h"
#include "sandbox_pattern.h"
#include "shared/tool_io.h"

namespace sc::kit {

namespace {

std::string xml_text(const std::string& text) {
    std::string escaped_text;
    for (char ch : text) {
        if (ch == '&') escaped_text += "&amp;";
        else if (ch == '<') escaped_text += "&lt;";
        else if (ch == '>') escaped_text += "&gt;";
        else escaped_text.push_back(ch);
    }
    return escaped_text;
}

// The shipped pattern (kit/setcontrol-accept.wsb) with its two host folders filled in, in order:
// the release folder (x64 and x86), mapped read-only, and the results folder, writable, where the
// kit run at logon writes its report and its output.
std::string sandbox_config(const std::string& release_folder, const std::string& results_folder) {
    std::string text = sandbox_pattern;
    std::size_t at = 0;
    for (const std::string& folder : {release_folder, results_folder}) {
        std::size_t open = text.find("<HostFolder>", at) + 12, close = text.find("</HostFolder>", open);
        text.replace(open, close - open, xml_text(folder));
        at = open;
    }
    return text;
}

}  // namespace

int write_sandbox_config(const kit_files& kit) {
    // The whole release, both widths, so that the sandbox skips no case for want of stand-ins.
    std::string release = full_path(kit.folder + "\\..");
    for (const char* needed : {"\\x64\\setcontrol-accept.exe", "\\x86\\nuvor_standin.exe"})
        if (!exists(release + needed)) {
            err("setcontrol-accept: " + release + " is not a whole release folder (no " + (needed + 1) +
                "); unpack the whole zip and run the kit from its x64 or x86 folder\r\n");
            return 2;
        }
    std::string results = full_path("setcontrol-accept-results");
    CreateDirectoryA(results.c_str(), nullptr);
    if (!tool_io::write_whole_file("setcontrol-accept.wsb", sandbox_config(release, results))) {
        err("setcontrol-accept: cannot write setcontrol-accept.wsb here\r\n");
        return 2;
    }
    out("setcontrol-accept.wsb written: it maps " + release + " (x64 and x86) read-only and " + results +
        " for the report; the sandbox runs x64\\setcontrol-accept.exe\r\n");
    return 0;
}

}  // namespace sc::kit
