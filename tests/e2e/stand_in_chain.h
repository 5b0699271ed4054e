// The stand-in tool chain laid out for an end-to-end test; its texts are in
// support/stand_in_texts.h.
#pragma once

#include <filesystem>
#include <string>

#include "harness.h"
#include "shared/stand_in_texts.h"

namespace sc::e2e {

using sc::testing::disc;
using sc::testing::fsm;
using sc::testing::nuvor_out;
using sc::testing::ravolinex_out;
using sc::testing::saved;

// What Wine's cmd.exe writes to standard error for a copy whose source is missing.
inline const std::string copy_not_found = "File not found.\r\n\r\n";

// FSM1.TXT ... FSM<sets>.TXT and D1.TXT ... D<sets>.TXT in `folder`.
inline void write_set_inputs(const std::filesystem::path& folder, int sets) {
    for (int k = 1; k <= sets; ++k) {
        write_file(folder / ("FSM" + std::to_string(k) + ".TXT"), fsm(k));
        write_file(folder / ("D" + std::to_string(k) + ".TXT"), disc(k));
    }
}

}  // namespace sc::e2e
