// A run from start-up to its exit code.
#pragma once

#include "host/host.h"

namespace parvel {

// Carries one run through its steps and returns the exit code: 0 for a
// complete run, 1 after a fatal stop, the error number after a run-time
// error, 255 after a keyboard break.
int RunParvel(Host& host);

}  // namespace parvel
