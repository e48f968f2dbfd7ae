// parvel --diff: the run's own steps over a host that writes nothing, and a
// report of what the next run would change in the lists in place
// (diff_report.h).
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "run/options.h"

namespace parvel {

struct DiffChoices {
  // Nothing on standard output: the exit code alone tells.
  bool Quiet = false;
  // How long to wait for a run that holds the outputs.
  unsigned WaitSeconds = kDefaultWaitSeconds;
  // --strict: a warning stops the preview as it stops the run (1).
  bool Strict = false;
  // The settings files named by -s: the preview tells of each view.
  std::vector<std::string> SettingsFiles{};
};

// Runs the run's steps as the check does (nothing written, no banner,
// progress, beep or pause, the outputs' directories locked shared), with
// the warnings on standard error as a run gives them, and reports on the
// console what the next run would change. Returns 0 when nothing would
// change, 20 when something would; an early end returns what a run would
// return (1 after a fatal stop, the number of a run-time error, 75, 255),
// with its words on standard error and one line on the console.
int RunDiff(Host& host, const DiffChoices& choices = {});

}  // namespace parvel
