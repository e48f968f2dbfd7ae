// Starting the write-out of a file's data early. A list of a million files
// is written in a few seconds; if nothing reaches the disk before the
// commit's fsync, that fsync waits for all of it. Started chunk by chunk
// while the list is written, the disk works alongside the listing and the
// fsync finds little left to do.
#pragma once

#include <cstdint>

namespace parvel {

// Asks the system to start writing the `length` bytes at `offset` of the
// file open at `fd` to its disk, without waiting for them: sync_file_range
// where the system has it, else the advice that the pages are not needed
// again, which starts their write-out on some systems; elsewhere nothing.
// A hint only: it never fails, and the commit's fsync still decides
// whether the data is on the disk.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace parvel
