/*
 * Turns a walked path into one open directory descriptor and makes the file operations of an
 * output's commit relative to it. OpenOutputDirectory walks a path and hands the result to
 * OpenHoldingDirectory, which opens the descriptor and binds it to the walk's user. The methods
 * then pass their system calls through CallAs with that user and give back 0 or an errno. The
 * stored path text serves only to build names for messages; no call here opens it again.
 */
#include "host/posix_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/host_failure.h"
#include "host/interrupted_calls.h"

namespace parvel {

namespace {

// The result of a call that sets errno: 0, or its errno.
int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

// Adds a slash only where one is missing: "out" and "a" give "out/a", while "/" and "a" give "/a".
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

int OutputDirectory::RenameToSideName(const std::string& name, std::string_view base,
                                      std::string_view tag, std::string* side) const {
  return CallAs(user_,
                [&] { return RenameUnderSideName(fd_.get(), name.c_str(), base, tag, side); });
}

int OutputDirectory::Exchange(const std::string& a, const std::string& b) const {
#if defined(RENAME_EXCHANGE)
  return CallAs(user_, [&] {
    return ErrnoOf(RetryInterrupted(
        [&] { return renameat2(fd_.get(), a.c_str(), fd_.get(), b.c_str(), RENAME_EXCHANGE); }));
  });
#else
  (void)a;
  (void)b;
  // One of the errors CannotExchange accepts, so a build without the flag looks to the caller like
  // a file system that refuses the swap.
  return ENOSYS;
#endif
}

int OutputDirectory::Rename(const std::string& from, const std::string& to) const {
  return CallAs(user_, [&] {
    return ErrnoOf(
        RetryInterrupted([&] { return renameat(fd_.get(), from.c_str(), fd_.get(), to.c_str()); }));
  });
}

// With flags 0, unlinkat removes no directory, and a link is removed itself, not its target.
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

std::vector<std::string> OutputDirectory::SideNamesOf(std::string_view base) const {
  std::vector<std::string> names;
  int listing_fd = -1;
  // Opening "." anew, rather than duplicating fd_, gives the listing a read position of its own,
  // so each call starts at the first entry.
  if (CallAs(user_, [&] {
        listing_fd = RetryInterrupted(
            [&] { return openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        return listing_fd < 0 ? errno : 0;
      }) != 0) {
    return names;
  }
  // Closed with the listing, whatever throws.
  std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listing_fd), closedir);
  if (!listing) {
    // A failed fdopendir has not taken the descriptor over, so it is still ours to close.
    close(listing_fd);
    return names;
  }
  while (const dirent* entry = readdir(listing.get())) {
    if (IsSideNameOf(entry->d_name, base)) names.emplace_back(entry->d_name);
  }
  return names;
}

void OutputDirectory::RemoveLeftovers(std::string_view base) const {
  struct stat directory;
  if (RetryInterrupted([&] { return fstat(fd_.get(), &directory); }) != 0) return;
  // The names are gathered before the first removal, so the directory does not change under its
  // own listing.
  const std::vector<std::string> leftovers = SideNamesOf(base);
  // The run's own are those of the user it acts as here.
  const uid_t run_user = user_.Handed ? user_.Uid : geteuid();
  for (const std::string& name : leftovers) {
    struct stat info;
    if (Stat(name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // For a run acting as uid 0 in a directory of uid 1000, files of 0 and 1000 go on to removal
    // and one of 1001 stays.
    if (info.st_uid != run_user && info.st_uid != directory.st_uid) continue;
    Remove(name);
  }
}

// The added slash makes "out" into "out/", whose final name is ".", so the walk ends inside the
// directory instead of beside its name. On failure the message names the step where the walk
// stopped, or the whole path if only the later open failed.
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

// `*directory` is assigned only on success and owns a new descriptor, so it stays usable after a
// kept directory of the walk is closed.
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
