#include "host/posix_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/host_failure.h"
#include "host/interrupted_calls.h"

namespace parvel {

namespace {

// The result of a call that sets errno: 0, or its errno.
int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

std::string OutputDirectory::PathOf(std::string_view name) const {
  std::string path = path_;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

HostFailure OutputDirectory::FailureOf(std::string_view path, int errno_value) const {
  return parvel::FailureOf(path, errno_value, user_);
}

int OutputDirectory::MakeTemporary(std::string_view base, int access, TemporaryUse use,
                                   TemporaryFile* made) const {
  return CallAs(user_, [&] { return MakeTemporaryFile(fd_.get(), base, access, use, made); });
}

int OutputDirectory::NameTemporary(std::string_view base, TemporaryFile* file) const {
  return CallAs(user_, [&] { return NameTemporaryFile(fd_.get(), base, file); });
}

int OutputDirectory::LinkSideName(const std::string& name, std::string_view base,
                                  std::string_view tag, std::string* side) const {
  return CallAs(user_, [&] {
    return LinkUnderSideName(fd_.get(), name.c_str(), 0, fd_.get(), base, tag, side);
  });
}

int OutputDirectory::Rename(const std::string& from, const std::string& to) const {
  return CallAs(user_, [&] {
    return ErrnoOf(
        RetryInterrupted([&] { return renameat(fd_.get(), from.c_str(), fd_.get(), to.c_str()); }));
  });
}

int OutputDirectory::Remove(const std::string& name) const {
  return CallAs(user_, [&] {
    return ErrnoOf(RetryInterrupted([&] { return unlinkat(fd_.get(), name.c_str(), 0); }));
  });
}

int OutputDirectory::Stat(const std::string& name, struct stat* info) const {
  return CallAs(user_, [&] {
    return ErrnoOf(RetryInterrupted(
        [&] { return fstatat(fd_.get(), name.c_str(), info, AT_SYMLINK_NOFOLLOW); }));
  });
}

int OutputDirectory::Sync() const {
  return CallAs(user_, [&] { return ErrnoOf(RetryInterrupted([&] { return fsync(fd_.get()); })); });
}

int OpenOutputDirectory(const std::string& path, OutputDirectory* directory, HostFailure* failure) {
  // Walked as a directory: it is entered and judged like every one above it.
  WalkedPath walked = WalkPath(path.empty() || path.back() == '/' ? path : path + "/");
  int error = walked.Error;
  if (error == 0) error = OpenHoldingDirectory(walked, directory);
  if (error != 0) {
    *failure = FailureOf(walked.Error != 0 ? walked.FailedPath : path, error, walked.User);
  }
  return error;
}

int OpenHoldingDirectory(const WalkedPath& walked, OutputDirectory* directory) {
  OwnedFd fd;
  // Opened again to be read and synced: a descriptor of the walk may only
  // lead on.
  if (int error = OpenInWalkedDirectory(walked, ".", O_RDONLY | O_DIRECTORY, &fd); error != 0) {
    return error;
  }
  *directory = OutputDirectory(std::move(fd), walked.DirectoryPath, walked.User);
  return 0;
}

}  // namespace parvel
