// Which time limit bounds a wait, or ended a run.
#pragma once

namespace sc::runtime {

enum class limit_kind : unsigned char { none, step, run };

}  // namespace sc::runtime
