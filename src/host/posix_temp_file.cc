#include "host/posix_temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "host/interrupted_calls.h"

namespace parvel {

namespace {

constexpr int kNameTries = 100;
constexpr char kSideLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kSideLetterCount = 6;
// The longest output name that a side name keeps whole: ".", the name,
// "-old-" and the letters still fit in a name of 255 bytes.
constexpr std::size_t kLongestSideBase = 255 - 12;

std::string_view SideBase(std::string_view base) {
  return base.size() <= kLongestSideBase ? base : std::string_view("list");
}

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
  static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
  std::string name = ".";
  name.append(SideBase(base));
  name.push_back('-');
  name.append(tag);
  for (std::size_t i = 0; i < kSideLetterCount; ++i) {
    name.push_back(kSideLetters[random() % (sizeof kSideLetters - 1)]);
  }
  return name;
}

bool IsSideNameOf(std::string_view name, std::string_view base) {
  const std::string_view side_base = SideBase(base);
  if (name.size() < 2 || name[0] != '.' || name.substr(1, side_base.size()) != side_base) {
    return false;
  }
  name.remove_prefix(1 + side_base.size());
  if (name.empty() || name[0] != '-') return false;
  name.remove_prefix(1);
  if (name.size() == 4 + kSideLetterCount && name.substr(0, 4) == "old-") name.remove_prefix(4);
  return name.size() == kSideLetterCount &&
         name.find_first_not_of(kSideLetters) == std::string_view::npos;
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

int RenameUnderSideName(int directory_fd, const char* from, std::string_view base,
                        std::string_view tag, std::string* name) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string candidate = SideName(base, tag);
    int result = -1;
#if defined(RENAME_NOREPLACE)
    result = RetryInterrupted([&] {
      return renameat2(directory_fd, from, directory_fd, candidate.c_str(), RENAME_NOREPLACE);
    });
    if (result != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      if (errno == EEXIST) continue;
      return errno;
    }
#endif
    if (result != 0) {
      // Without a rename that never replaces, the name is looked for first;
      // only a run of the output's own makes such names, and it holds the
      // output's lock.
      struct stat info;
      if (RetryInterrupted([&] {
            return fstatat(directory_fd, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW);
          }) == 0) {
        continue;
      }
      if (errno != ENOENT) return errno;
      result = RetryInterrupted(
          [&] { return renameat(directory_fd, from, directory_fd, candidate.c_str()); });
      if (result != 0) return errno;
    }
    *name = std::move(candidate);
    return 0;
  }
  return EEXIST;
}

int NameTemporaryFile(int directory_fd, std::string_view base, TemporaryFile* file) {
  const std::string self = "/proc/self/fd/" + std::to_string(file->Fd.get());
  return LinkUnderSideName(AT_FDCWD, self.c_str(), AT_SYMLINK_FOLLOW, directory_fd, base, "",
                           &file->Name);
}

}  // namespace parvel
