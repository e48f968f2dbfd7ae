// The directory of an output, opened once: every name of the output's
// commit (its temporary file, the earlier file's second name, the rename
// over the path, the removals and the sync) is made relative to it, so a
// directory swapped for a link while the run reads cannot send a later
// step elsewhere. Each call is made as the user whom the directory's path
// belongs to (path_walk.h), and returns 0 or the errno that failed.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system_user.h"
#include "host/host.h"
#include "host/owned_fd.h"
#include "host/path_walk.h"
#include "host/posix_temp_file.h"

namespace parvel {

class OutputDirectory {
 public:
  OutputDirectory() = default;
  // `path` is the directory's host path, for the sysop's eyes only; `user`
  // makes every call.
  OutputDirectory(OwnedFd fd, std::string path, FileSystemUser user)
      : fd_(std::move(fd)), path_(std::move(path)), user_(std::move(user)) {}

  explicit operator bool() const { return static_cast<bool>(fd_); }
  const std::string& Path() const { return path_; }
  // The host path of the entry `name` in the directory.
  std::string PathOf(std::string_view name) const;
  const FileSystemUser& User() const { return user_; }
  // The failure of a call on `path` in the directory, naming the user who
  // made it where that user was denied.
  HostFailure FailureOf(std::string_view path, int errno_value) const;

  int MakeTemporary(std::string_view base, int access, TemporaryUse use, TemporaryFile* made) const;
  int NameTemporary(std::string_view base, TemporaryFile* file) const;
  // Gives the entry `name` a second name ".<base>-<tag>XXXXXX", in `*side`.
  int LinkSideName(const std::string& name, std::string_view base, std::string_view tag,
                   std::string* side) const;
  // Renames the entry `name` to a new side name ".<base>-<tag>XXXXXX",
  // in `*side`; it never replaces an entry.
  int RenameToSideName(const std::string& name, std::string_view base, std::string_view tag,
                       std::string* side) const;
  int Rename(const std::string& from, const std::string& to) const;
  // Swaps the entries `a` and `b` in one step; both must exist. EINVAL,
  // ENOSYS or EOPNOTSUPP (see CannotExchange) where the file system or the
  // system has no such step.
  int Exchange(const std::string& a, const std::string& b) const;
  int Remove(const std::string& name) const;
  // What the entry `name` is, links not followed.
  int Stat(const std::string& name, struct stat* info) const;
  int Sync() const;
  // Removes what runs killed in their commit left beside the output
  // `base`: regular files under its side names (IsSideNameOf) that the
  // run's user or the directory's owner owns. Nothing else is touched, and
  // a failure only leaves a name for a later run.
  void RemoveLeftovers(std::string_view base) const;
  // The entries that are side names of `base` (IsSideNameOf), of any kind.
  std::vector<std::string> SideNamesOf(std::string_view base) const;
  // The directory's descriptor, for calls the class does not make (a
  // site's own directory within it), made as User().
  int Descriptor() const { return fd_.get(); }

 private:
  OwnedFd fd_;
  std::string path_;
  FileSystemUser user_;
};

// True for the errors of Exchange that say it cannot be made here.
inline bool CannotExchange(int errno_value) {
  return errno_value == EINVAL || errno_value == ENOSYS || errno_value == EOPNOTSUPP;
}

// Opens the directory at the host path `path`, walked as path_walk.h says.
// Returns 0 or the errno; `*failure` then says what failed.
int OpenOutputDirectory(const std::string& path, OutputDirectory* directory, HostFailure* failure);
// Opens the directory that holds the final name of `walked`, as the user
// whom its path belongs to. Returns 0 or the errno.
int OpenHoldingDirectory(const WalkedPath& walked, OutputDirectory* directory);

}  // namespace parvel
