/*
 * Collects the outputs that will replace a file, has the host lock their directories in one call,
 * and turns its answer into warnings or the end of the run.
 */
#include "lists/output_locks.h"

#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/run_end.h"

namespace parvel {

void LockOutputs(Host& host, const OutputSet& outputs, unsigned wait_seconds) {
  std::vector<std::string> replaced;
  for (const Output& output : outputs.Planned) {
    if (!output.Target.InPlace && !output.Target.HostPath.empty()) {
      replaced.push_back(output.PathText);
    }
  }
  // With every output written in place there is nothing to guard, and the host is not asked.
  if (replaced.empty()) return;
  const DirectoryLocking locking =
      host.LockOutputDirectories(replaced, LockMode::Exclusive, wait_seconds);
  for (const HostFailure& refused : locking.Refused) {
    host.Warn(refused.Path + ": no lock keeps other runs away from its outputs (" + refused.Reason +
              "); the run goes on without one");
  }
  // Checked after the warnings, so refused locks are reported even when the run ends here.
  if (locking.HeldElsewhere.empty()) return;
  OutputsHeld({locking.HeldElsewhere, 0,
               (wait_seconds == 0 ? std::string("another run holds it (--no-wait)")
                                  : "another run still held it after " +
                                        CountText(wait_seconds, "second") + " (--wait)") +
                   "; nothing was written"});
}

}  // namespace parvel
