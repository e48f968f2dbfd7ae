#include "host/system_copy.h"

#include <unistd.h>

#include <cerrno>

#include "host/interrupted_calls.h"

namespace parvel {

ssize_t CopyInSystem(int from, std::uint64_t* offset, int to, std::size_t size) {
#if defined(__linux__)
  off_t at = static_cast<off_t>(*offset);
  const ssize_t copied =
      RetryInterrupted([&] { return copy_file_range(from, &at, to, nullptr, size, 0); });
  *offset = static_cast<std::uint64_t>(at);  // moved by what was copied
  return copied;
#else
  (void)from;
  (void)offset;
  (void)to;
  (void)size;
  errno = ENOSYS;
  return -1;
#endif
}

bool CannotCopyInSystem(int errno_value) {
  // EBADF: the descriptors are the run's own and open, so only a target
  // opened for appending (standard output sent to ">>") is left.
  return errno_value == ENOSYS || errno_value == EXDEV || errno_value == EINVAL ||
         errno_value == EOPNOTSUPP || errno_value == ENOTSUP || errno_value == EBADF;
}

}  // namespace parvel
