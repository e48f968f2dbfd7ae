#include "host/write_back.h"

#include <fcntl.h>

namespace parvel {

void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
#if defined(SYNC_FILE_RANGE_WRITE)
  // An interrupted or refused start loses nothing: the fsync does the rest.
  sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                  SYNC_FILE_RANGE_WRITE);
#elif defined(POSIX_FADV_DONTNEED)
  posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
#else
  (void)fd;
  (void)offset;
#endif
}

}  // namespace parvel
