// parvel --check: the run's own steps over a host that writes nothing, and a
// report of what they decided.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "run/options.h"

namespace parvel {

struct CheckChoices {
  // Only the lines that need attention, on standard error.
  bool Quiet = false;
  // How long to wait for a run that holds the outputs.
  unsigned WaitSeconds = kDefaultWaitSeconds;
  // The settings files named by -s: the check reports on each view.
  std::vector<std::string> SettingsFiles{};
  // --diff too: after the report, what the next run would change in the
  // lists in place (diff_report.h); 20 when it would change something and
  // nothing needs attention.
  bool Diff = false;
};

// Runs the run's steps over a CheckHost (nothing is written: no output, no
// temporary file; no banner, progress, beep or pause) and reports on the
// console first what needs attention, one line each beginning with the
// file it concerns ("PARVEL.CFG:3: unknown keyword SECURTY"), then what the
// run decided: the host paths, each area selected or passed over and why,
// and what each list would hold, or, for a run that would stop, that no
// list would be written and why. With several views, what each view
// decides follows under a line that names its settings file. The outputs' directories are locked
// shared, so the check waits for a run but not for another check. Returns
// 0 when nothing needs attention, 1 when something does, the number of a
// run-time error that ends the check, 75 when a run held the outputs past
// the wait, and 255 on a break.
int RunCheck(Host& host, const CheckChoices& choices = {});

}  // namespace parvel
