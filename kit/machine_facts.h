// The machine's facts for the report: Windows' version and width, the ANSI code page, and the
// controller under test (its path, version resource and SHA-256), and the kit's own version.
#pragma once

#include <string>

namespace sc::kit {

std::string machine_facts(const std::string& controller);

}  // namespace sc::kit
