// Record files and byte files on the host, opened for reading only. Both
// read in large blocks: the lister takes a million records from one header
// file and a million short descriptions that lie one after another in one
// description file, and must not make a system call for each.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"

namespace parvel {

// Only a regular file (links followed) can be opened; a directory or any
// other kind of entry is refused as access denied (5), so that a FIFO or a
// device never stalls or floods the run.
// Every failure, of the open or of a later call, is noted in `failure`.
Opened<RecordFile> OpenPosixRecordFile(const std::string& host_path, std::size_t record_size,
                                       HostFailure* failure = nullptr);
Opened<ByteFile> OpenPosixByteFile(const std::string& host_path, HostFailure* failure = nullptr);

// True when a regular file (links followed) exists at the path.
bool IsRegularFile(const std::string& host_path);

}  // namespace parvel
