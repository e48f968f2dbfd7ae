#include "host/posix_directory_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <utility>

#include "host/break_signals.h"
#include "host/clock.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/posix_paths.h"

namespace parvel {

namespace {

// How often a directory that another run holds is looked at again: often
// enough that the wait ends soon after the other run, seldom enough to
// cost nothing.
constexpr unsigned kLookMilliseconds = 50;

struct OpenedDirectory {
  int Fd = -1;
  FileIdentity Identity;
  std::string Path;
};

// The directories opened for locking; those not kept are closed when the
// call ends, however it ends.
struct OpenedDirectories {
  ~OpenedDirectories() {
    for (const OpenedDirectory& directory : List) {
      if (directory.Fd >= 0) close(directory.Fd);
    }
  }
  std::vector<OpenedDirectory> List;
};

// The directory as the sysop looks for it: from the root, without a
// slash at its end.
std::string Shown(const std::string& host_directory) {
  std::string shown = AbsolutePath(host_directory);
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

void NoteRefusal(DirectoryLocking& locking, const std::string& host_directory, int errno_value) {
  locking.Refused.push_back(FailureOf(Shown(host_directory), errno_value));
}

}  // namespace

std::vector<std::size_t> LockOrder(const std::vector<FileIdentity>& identities) {
  auto key = [&](std::size_t index) {
    return std::pair(identities[index].Device, identities[index].Inode);
  };
  std::vector<std::size_t> order(identities.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  order.erase(std::unique(order.begin(), order.end(),
                          [&](std::size_t a, std::size_t b) { return key(a) == key(b); }),
              order.end());
  return order;
}

DirectoryLocks::~DirectoryLocks() {
  for (const Held& held : held_) close(held.Fd);
}

DirectoryLocking DirectoryLocks::Lock(const std::vector<std::string>& host_directories,
                                      LockMode mode, const DirectoryLockWait& wait) {
  DirectoryLocking locking;
  OpenedDirectories opened;
  for (const std::string& path : host_directories) {
    const int fd =
        RetryInterrupted([&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
      // A directory that is not there holds no output yet, and creating
      // the output says what is wrong.
      if (errno != ENOENT && errno != ENOTDIR) NoteRefusal(locking, path, errno);
      continue;
    }
    OpenedDirectory& directory = opened.List.emplace_back(OpenedDirectory{fd, {}, path});
    struct stat info;
    if (fstat(fd, &info) != 0) {
      NoteRefusal(locking, path, errno);
      opened.List.pop_back();
      close(fd);
      continue;
    }
    directory.Identity = IdentityOf(info);
  }
  std::vector<FileIdentity> identities;
  for (const OpenedDirectory& directory : opened.List) identities.push_back(directory.Identity);

  const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const std::uint64_t deadline = MonotonicMilliseconds() + wait.Milliseconds;
  const std::size_t held_before = held_.size();
  for (std::size_t index : LockOrder(identities)) {
    OpenedDirectory& directory = opened.List[index];
    if (std::any_of(held_.begin(), held_.end(), [&](const Held& held) {
          return SameFile(held.Identity, directory.Identity);
        })) {
      continue;
    }
    bool told = false;
    for (;;) {
      if (flock(directory.Fd, operation) == 0) {
        held_.push_back({directory.Fd, directory.Identity});
        directory.Fd = -1;
        break;
      }
      const int error = errno;
      if (error == EINTR) {
        if (wait.CheckBreak) wait.CheckBreak();
        continue;
      }
      if (error != EWOULDBLOCK) {
        // ENOLCK, EOPNOTSUPP, EINVAL, or EBADF where flock becomes a record
        // lock that needs a file open for writing (NFS): this file system
        // keeps no such locks, and the run goes on without one.
        NoteRefusal(locking, directory.Path, error);
        break;
      }
      const std::uint64_t now = MonotonicMilliseconds();
      if (now >= deadline) {
        // Nothing of this call stays held: the run ends without writing.
        for (std::size_t i = held_before; i < held_.size(); ++i) close(held_[i].Fd);
        held_.resize(held_before);
        locking.HeldElsewhere = Shown(directory.Path);
        return locking;
      }
      if (!told && wait.Waiting) wait.Waiting(Shown(directory.Path));
      told = true;
      SleepMilliseconds(
          static_cast<unsigned>(std::min<std::uint64_t>(kLookMilliseconds, deadline - now)),
          BreakPending);
      if (wait.CheckBreak) wait.CheckBreak();
    }
  }
  return locking;
}

}  // namespace parvel
