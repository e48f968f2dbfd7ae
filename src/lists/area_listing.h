// Writing one file area into both lists.
#pragma once

#include "run/run_state.h"

namespace parvel {

// Lists CurrentArea into both open lists and updates the totals.
void ProcessArea(RunState& state);

}  // namespace parvel
