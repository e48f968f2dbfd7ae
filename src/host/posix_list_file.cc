#include "host/posix_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/posix_paths.h"
#include "host/write_back.h"

namespace parvel {

namespace {

// Lines are gathered into writes of this size; small enough that the
// memory of a run does not grow with the size of its lists.
constexpr std::size_t kBufferSize = 64 * 1024;
// Every so many bytes written, their write-out to the disk is started, so
// that the commit's fsync has little left to wait for.
constexpr std::uint64_t kWriteBackStep = 1024 * 1024;
constexpr int kMaxLinkHops = 40;
constexpr int kNameTries = 100;

// Follows links from `host_path` to the entry they end at. `*exists` tells
// whether that entry exists (a dangling link ends at the missing target).
int FollowLinks(const std::string& host_path, std::string* target, struct stat* info,
                bool* exists, HostFailure* failure) {
  std::string current = host_path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (RetryInterrupted([&] { return lstat(current.c_str(), info); }) != 0) {
      if (errno != ENOENT) {
        NoteFailure(failure, current, errno);
        return DosErrorForPath(errno, IoKind::Write, current);
      }
      *exists = false;
      *target = current;
      return dos::kOk;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      *target = current;
      return dos::kOk;
    }
    std::vector<char> link(static_cast<std::size_t>(info->st_size) + 256);
    ssize_t length = readlink(current.c_str(), link.data(), link.size());
    if (length < 0) {
      NoteFailure(failure, current, errno);
      return DosErrorForPath(errno, IoKind::Write, current);
    }
    std::string next(link.data(), static_cast<std::size_t>(length));
    if (next.empty()) {
      NoteFailure(failure, current, ENOENT);
      return dos::kPathNotFound;
    }
    current = next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
  }
  NoteFailure(failure, host_path, ELOOP);
  return dos::kPathNotFound;  // a loop of links
}

std::string BaseNameOf(const std::string& host_path) {
  std::size_t slash = host_path.find_last_of('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

mode_t PlainCreateMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool IgnorableSyncError(int errno_value) {
  // Devices, pipes and some file systems cannot be synced; nothing is lost.
  return errno_value == EINVAL || errno_value == EROFS || errno_value == ENOTSUP;
}

// A name beside the list for a file of its own: ".<name>-<tag>XXXXXX"
// with six random letters.
std::string SideName(const std::string& directory, const std::string& base, const char* tag) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
  std::string name = directory + "/." + (base.size() <= 64 ? base : std::string("list")) + "-" + tag;
  for (int i = 0; i < 6; ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
  return name;
}

// Copies a line into the buffer in copies of fixed size, which need no
// call: most lines are short, and a list has millions of them.
inline void CopyLine(char* to, std::string_view line) {
  const char* from = line.data();
  const std::size_t size = line.size();
  if (size >= 16) {
    // Sixteen bytes at a step, the last step ending at the line's end.
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
  }
}

// What the earlier list was, for the new one to take its place.
struct EarlierList {
  bool Exists = false;
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
};

class PosixListFile : public ListFile {
 public:
  // A list written in place to a device or FIFO.
  PosixListFile(int fd, std::string target, HostFailure* failure)
      : fd_(fd), target_(std::move(target)), in_place_(true), failure_(failure),
        buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

  // A list that replaces its path at Commit. Everything it needs is made
  // before any file is, so that running out of memory leaves no file behind.
  PosixListFile(std::string target, HostFailure* failure)
      : target_(std::move(target)), directory_(DirectoryOf(target_)),
        base_(BaseNameOf(target_)), in_place_(false), failure_(failure),
        buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    temporary_.reserve(directory_.size() + base_.size() + 32);
    kept_.reserve(temporary_.capacity());
  }

  ~PosixListFile() override {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) RetryInterrupted([&] { return unlink(temporary_.c_str()); });
    if (!kept_.empty()) RetryInterrupted([&] { return unlink(kept_.c_str()); });
  }

  // Makes the file the list is written to: unnamed where the file system
  // offers it, so that not even a killed run leaves it behind; otherwise a
  // temporary file beside the list. It gets the earlier list's permission
  // bits (and owner, where the process may set it), or those of a plain
  // create. Returns 0 or a DOS error.
  int MakeFile(const EarlierList& earlier) {
#if defined(O_TMPFILE)
    if (RetryInterrupted([] { return access("/proc/self/fd", X_OK); }) == 0) {
      fd_ = RetryInterrupted(
          [&] { return open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
      if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        const int error = errno;
        return Failed(error, directory_, IsDirectory(directory_));
      }
    }
#endif
    if (fd_ < 0) {
      for (int attempt = 0; attempt < kNameTries && fd_ < 0; ++attempt) {
        temporary_ = SideName(directory_, base_, "");
        fd_ = RetryInterrupted([&] {
          return open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd_ < 0 && errno != EEXIST) {
          const int error = errno;
          temporary_.clear();
          return Failed(error, directory_, IsDirectory(directory_));
        }
      }
      if (fd_ < 0) {
        temporary_.clear();
        return Failed(EEXIST, directory_);
      }
    }
    // The file is 0600 until here, which would lock the BBS's other users out.
    const mode_t mode = earlier.Exists ? earlier.Mode & 0777 : PlainCreateMode();
    if (RetryInterrupted([&] { return fchmod(fd_, mode); }) != 0) {
      return Failed(errno, WrittenPath());
    }
    if (earlier.Exists) {
      if (geteuid() == 0) {
        // A run as root must not hand a list of the BBS user's to root.
        if (RetryInterrupted([&] { return fchown(fd_, earlier.Owner, earlier.Group); }) != 0) {
          return Failed(errno, WrittenPath());
        }
      } else if (earlier.Group != getegid()) {
        // Only a member of the group may keep it; the list is still written.
        if (fchown(fd_, static_cast<uid_t>(-1), earlier.Group) != 0) {
        }
      }
    }
    return dos::kOk;
  }

  int WriteLine(std::string_view line) override {
    if (error_ == dos::kOk && !flushed_ && line.size() + 2 <= kBufferSize - used_) [[likely]] {
      char* end = buffer_.get() + used_;
      CopyLine(end, line);
      end[line.size()] = '\r';
      end[line.size() + 1] = '\n';
      used_ += line.size() + 2;
      return dos::kOk;
    }
    return WriteLineAfterWriteOut(line);
  }

  int Flush() override {
    if (flushed_) return error_;
    flushed_ = true;
    WriteOut();
    if (error_ == dos::kOk && RetryInterrupted([&] { return fsync(fd_); }) != 0) {
      if (!(in_place_ && IgnorableSyncError(errno))) error_ = Failed(errno, WrittenPath());
    }
    // An unnamed file stays open until it gets its name at Commit.
    if (in_place_ || !temporary_.empty()) CloseFile();
    return error_;
  }

  int Commit() override {
    if (committed_) return dos::kOk;
    if (int error = Flush(); error != dos::kOk) return error;
    if (in_place_) {
      committed_ = true;
      return dos::kOk;
    }
    // The name is given only now, so that a run killed at any other moment
    // leaves nothing behind.
    if (temporary_.empty()) {
      if (int error = NameUnnamedFile(); error != dos::kOk) return error_ = error;
      if (int error = CloseFile(); error != dos::kOk) return error;
    }
    KeepEarlierList();
    if (RetryInterrupted([&] { return rename(temporary_.c_str(), target_.c_str()); }) != 0) {
      const int error = Failed(errno, target_);
      DropKeptList();
      return error;
    }
    temporary_.clear();
    committed_ = true;
    return dos::kOk;
  }

  int Restore() override {
    if (!committed_ || in_place_) return dos::kOk;
    int result = 0;
    if (had_earlier_) {
      if (kept_.empty()) return Failed(ENOENT, target_);  // it could not be kept
      result = RetryInterrupted([&] { return rename(kept_.c_str(), target_.c_str()); });
      if (result != 0) {
        // The second name is now the only one the earlier list has: it
        // stays, and the diagnostic names it.
        const int error = Failed(errno, kept_);
        kept_.clear();
        return error;
      }
      kept_.clear();
    } else {
      result = RetryInterrupted([&] { return unlink(target_.c_str()); });
    }
    if (result != 0) return Failed(errno, target_);
    committed_ = false;
    return dos::kOk;
  }

  int Settle(bool sync_directory) override {
    int result = DropKeptList();
    if (!committed_ || in_place_ || !sync_directory) return result;
    const int synced = SyncDirectory();
    return result != dos::kOk ? result : synced;
  }

 private:
  // WriteLine when the buffer has no room for the line, or the list cannot
  // take it. Kept apart, so that the common case has little to set up.
  [[gnu::noinline]] int WriteLineAfterWriteOut(std::string_view line) {
    if (error_ != dos::kOk) return error_;
    if (flushed_) return dos::kGeneralFailure;  // written after its flush
    WriteOut();
    if (error_ != dos::kOk) return error_;
    if (line.size() + 2 > kBufferSize) {
      // A line longer than the buffer goes out as it is.
      WriteBytes(line.data(), line.size());
      WriteBytes("\r\n", 2);
      return error_;
    }
    return WriteLine(line);
  }

  void WriteOut() {
    WriteBytes(buffer_.get(), used_);
    used_ = 0;
    // Only a file that is synced at the end gains from an early start.
    if (!in_place_ && written_ - write_back_from_ >= kWriteBackStep) {
      StartWriteBack(fd_, write_back_from_, written_ - write_back_from_);
      write_back_from_ = written_;
    }
  }

  void WriteBytes(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (error_ == dos::kOk && done < size) {
      ssize_t wrote = write(fd_, bytes + done, size - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
        written_ += static_cast<std::uint64_t>(wrote);
      } else if (wrote < 0 && errno == EINTR) {
        continue;
      } else {
        // A write that takes nothing is a full disk too.
        error_ = Failed(wrote == 0 ? ENOSPC : errno, WrittenPath());
      }
    }
  }

  // A full disk often shows only at close. EINTR from close means it is closed.
  int CloseFile() {
    if (fd_ < 0) return error_;
    if (close(fd_) != 0 && errno != EINTR && error_ == dos::kOk) {
      error_ = Failed(errno, WrittenPath());
    }
    fd_ = -1;
    return error_;
  }

  // Gives the unnamed file a name beside the list, only now that it is
  // whole.
  int NameUnnamedFile() { return NameFile(fd_, &temporary_); }

  // Gives the file open at `fd` a new name beside the list, in `*name`;
  // linkat never replaces a name, so a clash tries another.
  int NameFile(int fd, std::string* name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      std::string candidate = SideName(directory_, base_, "");
      if (RetryInterrupted([&] {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(),
                          AT_SYMLINK_FOLLOW);
          }) == 0) {
        *name = std::move(candidate);
        return dos::kOk;
      }
      if (errno != EEXIST) return Failed(errno, directory_);
    }
    return Failed(EEXIST, directory_);
  }

  // The earlier list stays reachable under a second name until the commit
  // is complete (a file whose last name is gone cannot be named again). A
  // file system without hard links keeps nothing; Restore then cannot put
  // the earlier list back and says so.
  void KeepEarlierList() {
    struct stat info;
    had_earlier_ = RetryInterrupted([&] { return lstat(target_.c_str(), &info); }) == 0;
    if (!had_earlier_) return;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      std::string name = SideName(directory_, base_, "old-");
      if (RetryInterrupted([&] { return link(target_.c_str(), name.c_str()); }) == 0) {
        kept_ = std::move(name);
        return;
      }
      if (errno != EEXIST) return;
    }
  }

  int DropKeptList() {
    if (kept_.empty()) return dos::kOk;
    const int result = RetryInterrupted([&] { return unlink(kept_.c_str()); });
    const int error = result == 0 ? dos::kOk : Failed(errno, kept_);
    kept_.clear();
    return error;
  }

  // The rename lasts only once the directory is synced.
  int SyncDirectory() {
    int fd = RetryInterrupted(
        [&] { return open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return Failed(errno, directory_);
    int result = dos::kOk;
    if (RetryInterrupted([&] { return fsync(fd); }) != 0 && !IgnorableSyncError(errno)) {
      result = Failed(errno, directory_);
    }
    close(fd);
    return result;
  }

  // The file the data goes to, as the sysop would look for it.
  const std::string& WrittenPath() const {
    return temporary_.empty() ? (in_place_ ? target_ : directory_) : temporary_;
  }

  int Failed(int errno_value, const std::string& path, bool directory_exists = true) {
    NoteFailure(failure_, path, errno_value);
    return DosErrorFromErrno(errno_value, IoKind::Write, directory_exists);
  }

  int fd_ = -1;
  std::string target_;
  std::string directory_;
  std::string base_;
  bool in_place_;
  HostFailure* failure_;
  std::string temporary_;  // the named file written, until it is renamed
  std::string kept_;       // the earlier list's second name during a commit
  // Lines not yet written; not cleared, only what was put in is written.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;          // bytes written to the file
  std::uint64_t write_back_from_ = 0;  // where the write-out not yet started begins
  int error_ = dos::kOk;
  bool flushed_ = false;
  bool committed_ = false;
  bool had_earlier_ = false;
};

Opened<ListFile> OpenInPlace(const std::string& target, HostFailure* failure) {
  Opened<ListFile> opened;
  // Non-blocking for the open alone: a FIFO without a reader is "not ready"
  // instead of a hang.
  int fd =
      RetryInterrupted([&] { return open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK); });
  if (fd < 0) {
    NoteFailure(failure, target, errno);
    opened.Error = DosErrorForPath(errno, IoKind::Write, target);
    return opened;
  }
  ClearNonBlocking(fd);
  std::unique_ptr<PosixListFile> file;
  try {
    file = std::make_unique<PosixListFile>(fd, target, failure);
  } catch (...) {
    close(fd);
    throw;
  }
  opened.File = std::move(file);
  return opened;
}

}  // namespace

ListTarget ResolvePosixListTarget(const std::string& host_path) {
  ListTarget list;
  std::string target;
  struct stat info{};
  bool exists = false;
  if (host_path.empty() || FollowLinks(host_path, &target, &info, &exists, nullptr) != dos::kOk) {
    return list;  // cannot be created: nothing is replaced
  }
  list.HostPath = target;
  list.FinalName = BaseNameOf(target);
  if (exists && !S_ISREG(info.st_mode)) {
    list.InPlace = !S_ISDIR(info.st_mode);
    return list;
  }
  if (exists) list.File = IdentityOf(info);
  struct stat directory{};
  if (RetryInterrupted([&] { return stat(DirectoryOf(target).c_str(), &directory); }) == 0) {
    list.Directory = IdentityOf(directory);
  }
  return list;
}

Opened<ListFile> CreatePosixListFile(const std::string& host_path, HostFailure* failure) {
  Opened<ListFile> opened;
  if (host_path.empty()) {
    // An empty name names no file.
    NoteFailure(failure, host_path, "the path is empty");
    opened.Error = dos::kFileNotFound;
    return opened;
  }
  std::string target;
  struct stat info{};
  bool exists = false;
  if (int error = FollowLinks(host_path, &target, &info, &exists, failure); error != dos::kOk) {
    opened.Error = error;
    return opened;
  }
  if (exists && S_ISDIR(info.st_mode)) {
    NoteFailure(failure, target, EISDIR);
    opened.Error = dos::kAccessDenied;
    return opened;
  }
  if (exists && !S_ISREG(info.st_mode)) return OpenInPlace(target, failure);
  // A list that may not be written is not replaced behind its owner's back.
  if (exists && RetryInterrupted([&] {
        return faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS);
      }) != 0) {
    NoteFailure(failure, target, errno);
    opened.Error = DosErrorForPath(errno, IoKind::Write, target);
    return opened;
  }
  auto file = std::make_unique<PosixListFile>(target, failure);
  EarlierList earlier{exists, info.st_mode, info.st_uid, info.st_gid};
  if (int error = file->MakeFile(earlier); error != dos::kOk) {
    opened.Error = error;
    return opened;
  }
  opened.File = std::move(file);
  return opened;
}

}  // namespace parvel
