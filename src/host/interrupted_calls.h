// System calls that a signal may interrupt. The break handlers only raise
// a flag, which the run looks at between its steps, so an interrupted call
// is simply made again: it never turns into a skipped file or a false
// error, and a pending break is still noticed at the next record or
// console output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace parvel {

template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!(result == -1 && errno == EINTR)) return result;
  }
}

// The one loop that writes all of `bytes` to `fd`, going on after a
// signal. Returns 0, or the errno of the write that failed; a write that
// takes nothing is a full disk (ENOSPC).
inline int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = RetryInterrupted([&] { return write(fd, bytes.data(), bytes.size()); });
    if (wrote < 0) return errno;
    if (wrote == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

// WriteAll for writes whose failure has nowhere to be told (standard
// error, help texts): true when every byte went out.
inline bool WriteFully(int fd, std::string_view bytes) { return WriteAll(fd, bytes) == 0; }

// Makes reads and writes on `fd` block again after a non-blocking open.
// Flags that cannot be read are left alone: writing back a failed read's
// -1 would set every flag there is.
inline void ClearNonBlocking(int fd) {
  const int flags = RetryInterrupted([&] { return fcntl(fd, F_GETFL); });
  if (flags < 0 || (flags & O_NONBLOCK) == 0) return;
  RetryInterrupted([&] { return fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); });
}

}  // namespace parvel
