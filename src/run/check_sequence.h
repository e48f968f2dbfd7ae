// parvel --check: a run that reads everything and writes nothing.
#pragma once

#include "host/host.h"

namespace parvel {

// Reads all that a run reads and writes nothing (no list, no temporary
// file), with no banner, progress, beep or pause. Reports on the console
// first what needs attention, one line each ("PARVEL.CFG:3: unknown keyword
// SECURTY"), then what a run would do: the host paths, the areas selected
// and passed over, and how many files each list would hold. Returns 0 when
// nothing needs attention, 1 when something does, the number of a run-time
// error that ends the check, and 255 on a break.
int RunCheck(Host& host);

}  // namespace parvel
