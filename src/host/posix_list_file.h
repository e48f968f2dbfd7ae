// The output lists on the host. A list whose path holds a regular file, or
// nothing yet, is written to a temporary file beside it and renamed over the
// path only at Commit, so a failed run leaves the earlier list whole and no
// caller ever downloads half a list. A link is followed to its final target,
// which is what gets replaced; a device or FIFO is written in place.
#pragma once

#include <string>

#include "host/host.h"

namespace parvel {

// A failed creation gives its failure with the result; a failed call
// later, the list's Failure().
Opened<ListFile> CreatePosixListFile(const std::string& host_path);

// What a list created at `host_path` would replace (links followed).
ListTarget ResolvePosixListTarget(const std::string& host_path);

// True when the host path's text names standard output: "/dev/stdout",
// "/dev/fd/1" or "/proc/self/fd/1". Such a list is not opened by its path
// (on a pipe the path leads nowhere; a file opened for appending would be
// replaced) but written in place through the run's own descriptor 1.
bool NamesStandardOutput(const std::string& host_path);

// A list written in place to standard output.
Opened<ListFile> CreateStandardOutputList(const std::string& host_path);

}  // namespace parvel
