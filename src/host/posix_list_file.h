// The output lists on the host. A list whose path holds a regular file, or
// nothing yet, is written to a temporary file beside it and renamed over the
// path only at Commit, so a failed run leaves the earlier list whole and no
// caller ever downloads half a list. A link is followed to its final target,
// which is what gets replaced; a device or FIFO is written in place.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What appending the bytes of another file to a list did.
struct AppendedBytes {
  std::size_t Bytes = 0;  // appended
  int ReadErrno = 0;      // the errno of a failed read of the other file
  int Error = 0;          // 0, or the list's DOS error (its Failure())
};

// Appends up to `most` bytes of the file open at `from`, from `offset` on,
// to `list` after the lines written to it, fewer only at the end of
// `from` or on a failure: copied in the system where it copies between
// the two files, else read and written through the list's own buffer.
// `list` is one that CreatePosixListFile or CreateStandardOutputList made.
AppendedBytes AppendToPosixList(ListFile& list, int from, std::uint64_t offset, std::size_t most);

}  // namespace parvel
