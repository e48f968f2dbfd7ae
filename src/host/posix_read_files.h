// Record files and byte files on the host, opened for reading only. Both
// read in large blocks: the lister takes a million records from one header
// file and a million short descriptions that lie one after another in one
// description file, and must not make a system call for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/first_windows.h"
#include "host/host.h"
#include "host/owned_fd.h"
#include "host/path_walk.h"

namespace parvel {

// Only a regular file (links followed) can be opened; a directory or any
// other kind of entry is refused as access denied (5), so that a FIFO or a
// device never stalls or floods the run. The path is walked as
// path_walk.h says: a run as root reads, through another user's directory
// or link, only what that user could read.
// A failed open gives its failure with the result; a failed call later,
// the file's Failure().
// `directories`, where given, keeps the directories walked for the opens
// that follow (path_walk.h).
Opened<RecordFile> OpenPosixRecordFile(const std::string& host_path, std::size_t record_size,
                                       WalkedDirectories* directories = nullptr);
Opened<ByteFile> OpenPosixByteFile(const std::string& host_path,
                                   WalkedDirectories* directories = nullptr);

// A regular file opened ahead of its use, its reading into the page cache
// started, so that its open and reads later do not wait on the disk.
struct HeldFile {
  OwnedFd Fd;  // none: not opened (no regular file, or it cannot be opened)
  std::uint64_t Length = 0;
  FileIdentity Identity;
  // Its first bytes, where they are being read ahead (first_windows.h);
  // gone before the descriptor is.
  std::unique_ptr<FirstWindow> Window;
};
HeldFile OpenForReadAhead(const std::string& host_path, WalkedDirectories* directories = nullptr);
// The record or byte file of a held file, which it then owns.
Opened<RecordFile> AdoptPosixRecordFile(HeldFile held, const std::string& host_path,
                                        std::size_t record_size);
Opened<ByteFile> AdoptPosixByteFile(HeldFile held, const std::string& host_path);

// True when a regular file (links followed) exists at the path, or when
// the user whom the path belongs to may not look.
bool IsRegularFile(const std::string& host_path, WalkedDirectories* directories = nullptr);

}  // namespace parvel
