// The DOS error number that a failed system call stands for.
#pragma once

namespace parvel {

// What the failed call was doing: a full disk is only a write's failure.
enum class IoKind { Open, Read, Write };

// `directory_exists` tells "file not found" (2) from "path not found" (3)
// when the call reports ENOENT: DOS makes that difference, POSIX does not.
int DosErrorFromErrno(int errno_value, IoKind kind, bool directory_exists = true);

}  // namespace parvel
