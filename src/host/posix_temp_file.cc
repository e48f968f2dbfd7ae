#include "host/posix_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "host/interrupted_calls.h"

namespace parvel {

namespace {

constexpr int kNameTries = 100;

// True when an unnamed file can be given a name later: through
// /proc/self/fd, which needs no privilege.
bool UnnamedFilesCanBeNamed() {
  return RetryInterrupted([] { return access("/proc/self/fd", X_OK); }) == 0;
}

// The errors of an O_TMPFILE open that mean "not on this file system".
bool NoUnnamedFiles(int errno_value) {
  return errno_value == EOPNOTSUPP || errno_value == EISDIR || errno_value == EINVAL;
}

}  // namespace

std::string SideName(std::string_view base, std::string_view tag) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
  std::string name = ".";
  name.append(base.size() <= 64 ? base : std::string_view("list"));
  name.push_back('-');
  name.append(tag);
  for (int i = 0; i < 6; ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
  return name;
}

int MakeTemporaryFile(int directory_fd, std::string_view base, int access, TemporaryUse use,
                      TemporaryFile* made) {
#if defined(O_TMPFILE)
  if (use == TemporaryUse::Scratch || UnnamedFilesCanBeNamed()) {
    const int fd = RetryInterrupted(
        [&] { return openat(directory_fd, ".", O_TMPFILE | access | O_CLOEXEC, 0600); });
    if (fd >= 0) {
      made->Fd = OwnedFd(fd);
      made->Name.clear();
      return 0;
    }
    if (!NoUnnamedFiles(errno)) return errno;
  }
#endif
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string name = SideName(base, "");
    const int fd = RetryInterrupted([&] {
      return openat(directory_fd, name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    });
    if (fd >= 0) {
      made->Fd = OwnedFd(fd);
      made->Name = std::move(name);
      if (use == TemporaryUse::Scratch) {
        // The name goes at once: the file lives on through its descriptor.
        unlinkat(directory_fd, made->Name.c_str(), 0);
        made->Name.clear();
      }
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int LinkUnderSideName(int from_directory, const char* from, int flags, int directory_fd,
                      std::string_view base, std::string_view tag, std::string* name) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string candidate = SideName(base, tag);
    if (RetryInterrupted([&] {
          return linkat(from_directory, from, directory_fd, candidate.c_str(), flags);
        }) == 0) {
      *name = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int NameTemporaryFile(int directory_fd, std::string_view base, TemporaryFile* file) {
  const std::string self = "/proc/self/fd/" + std::to_string(file->Fd.get());
  return LinkUnderSideName(AT_FDCWD, self.c_str(), AT_SYMLINK_FOLLOW, directory_fd, base, "",
                           &file->Name);
}

}  // namespace parvel
