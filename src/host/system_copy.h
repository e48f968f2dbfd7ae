// Copying bytes from one open file to another inside the system
// (copy_file_range), so that they never pass through the process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace parvel {

// Copies up to `size` bytes of the file open at `from`, from `*offset` on,
// to the file open at `to` at that file's own offset, and advances both.
// Returns the count copied (0 at the end of `from`), or -1 with errno:
// ENOSYS where the system has no such call. An interrupted call is made
// again.
ssize_t CopyInSystem(int from, std::uint64_t* offset, int to, std::size_t size);

// True when a failure of CopyInSystem says only that the system will not
// copy between these two files, which reading and writing can: no such
// call (an old kernel, a filter of system calls), two file systems it does
// not copy between, a file system that does not copy (some FUSE drivers),
// a target that is no regular file (a device, a pipe) or one opened for
// appending.
bool CannotCopyInSystem(int errno_value);

}  // namespace parvel
