// The locks that keep a second run away from the outputs of the first:
// flock on each directory that holds an output, so that two runs never
// put their lists in place one beside the other. The directory itself is
// locked, so no lock file is ever left behind, and a lock goes with its
// process, however that ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace parvel {

// How long to wait for another run, and who hears of the wait.
struct DirectoryLockWait {
  std::uint64_t Milliseconds = 0;
  // Told once, with the directory's host path, when a wait begins.
  std::function<void(const std::string&)> Waiting;
  // Called at every look while waiting; a break leaves by its exception.
  std::function<void()> CheckBreak;
};

// The order in which to lock the directories `identities` name: the index
// of each directory once (the first that names it), by device, then inode.
// Every run takes its locks in this one order, so a run never holds a
// directory that another run holds while it waits for one of this run's.
std::vector<std::size_t> LockOrder(const std::vector<FileIdentity>& identities);

// The directories a host holds locked; they are released when it goes.
class DirectoryLocks {
 public:
  DirectoryLocks() = default;
  ~DirectoryLocks();
  DirectoryLocks(const DirectoryLocks&) = delete;
  DirectoryLocks& operator=(const DirectoryLocks&) = delete;

  // Locks every directory of `host_directories` that exists and is not
  // held already, in LockOrder. A directory that another process holds is
  // looked at again every few milliseconds until the wait is over; then
  // the locks of this call are given up again and the directory is
  // returned as held elsewhere.
  DirectoryLocking Lock(const std::vector<std::string>& host_directories, LockMode mode,
                        const DirectoryLockWait& wait);

 private:
  struct Held {
    int Fd = -1;
    FileIdentity Identity;
  };
  std::vector<Held> held_;
};

}  // namespace parvel
