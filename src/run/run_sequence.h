// A run from start-up to its exit code.
#pragma once

#include <string>
#include <vector>

#include "bbs/bbs_data.h"
#include "host/host.h"

namespace parvel {

// Carries one run through its steps and returns the exit code: 0 for a
// complete run, 1 after a fatal stop, the error number after a run-time
// error, 255 after a keyboard break.
int RunParvel(Host& host);

// The files that a run reads and no list may replace, by the path texts
// the run names them by. The file base's own files are checked as they are
// opened.
std::vector<std::string> FilesTheRunReads(const BbsData& bbs);

}  // namespace parvel
