// A run from start-up to its exit code: one sequence of steps, which the
// check (check_sequence.h) runs too, over a host that writes nothing.
#pragma once

#include <string>
#include <vector>

#include "bbs/area_selection.h"
#include "bbs/bbs_data.h"
#include "host/host.h"
#include "lists/listing_observer.h"
#include "run/options.h"
#include "run/run_state.h"

namespace parvel {

struct RunChoices {
  // Any warning of the run ends it before anything is replaced (exit 1).
  bool Strict = false;
  // Nothing goes to standard output (-q), so a list may go there.
  bool Quiet = false;
  // How long to wait for another run that holds the outputs.
  unsigned WaitSeconds = kDefaultWaitSeconds;
  // The settings files named by -s, one caller view each; none reads
  // PARVEL.CFG of the current directory, which may be missing.
  std::vector<std::string> SettingsFiles{};
};

// Who hears of the run's decisions besides its outputs (the check): every
// FILES.RA record's verdict, and the listing as its outputs hear it.
struct ViewListeners {
  std::vector<AreaDecision>* AreaDecisions = nullptr;
  ListingObserver* Listing = nullptr;
};
// One for each view, by its number, or none.
struct RunListeners {
  std::vector<ViewListeners> Views;
};

// The steps of a run, in their one order, from the banner to the commit.
// An early end leaves by its exception (core/run_end.h, KeyboardBreak,
// std::bad_alloc), with `state` as far as the run came.
void RunSteps(Host& host, RunState& state, const RunChoices& choices,
              const RunListeners& listeners);

// Carries one run through its steps and returns the exit code: 0 for a
// complete run, 1 after a fatal stop, the error number after a run-time
// error, 74 when the outputs were put in place but not for sure (not
// confirmed by the disk, or mixed), 75 when another run held the outputs,
// 255 after a keyboard break.
int RunParvel(Host& host, const RunChoices& choices = {});

// The files that a run reads and no output may replace, by the path texts
// the run names them by. The file base's own files are checked as they are
// opened.
// `views` are the views' settings files, whose templates stand beside them.
std::vector<std::string> FilesTheRunReads(const BbsData& bbs, const std::vector<ViewState>& views);
// What a web site, which replaces a directory whole, must not hold besides:
// the BBS home, the file base, and the directories of its header and
// description files (by the path texts of the first area's files).
std::vector<std::string> DirectoriesTheRunReads(const BbsData& bbs);

}  // namespace parvel
