// One run at a time for a set of outputs: a second run that would put its
// outputs beside those of the first waits for it, or ends having written
// nothing.
#pragma once

#include "host/host.h"
#include "lists/outputs.h"

namespace parvel {

// Locks, through the host, the directories of every output that will be
// replaced (an output written in place, or one whose path leads nowhere,
// takes none), after the refusals and before the outputs are created;
// the locks last to the end of the run. Ends the run with OutputsHeld when
// another run still holds one after `wait_seconds`. A directory whose file
// system refuses the lock is a warning, and the run goes on.
void LockOutputs(Host& host, const OutputSet& outputs, unsigned wait_seconds);

}  // namespace parvel
