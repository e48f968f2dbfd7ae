#include "host/posix_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/posix_paths.h"

namespace parvel {

namespace {

constexpr std::size_t kWriteOutAt = 256 * 1024;
constexpr int kMaxLinkHops = 40;

// Follows links from `host_path` to the entry they end at. `*exists` tells
// whether that entry exists (a dangling link ends at the missing target).
int FollowLinks(const std::string& host_path, std::string* target, struct stat* info,
                bool* exists, HostFailure* failure) {
  std::string current = host_path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (lstat(current.c_str(), info) != 0) {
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

class PosixListFile : public ListFile {
 public:
  PosixListFile(int fd, std::string target, std::string temporary, HostFailure* failure)
      : fd_(fd), target_(std::move(target)), temporary_(std::move(temporary)),
        failure_(failure) {
    buffer_.reserve(kWriteOutAt + 512);
  }

  ~PosixListFile() override {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
  }

  int WriteLine(std::string_view line) override {
    if (error_ != dos::kOk) return error_;
    if (fd_ < 0) return dos::kGeneralFailure;  // written after its flush
    buffer_.append(line);
    buffer_.append("\r\n");
    if (buffer_.size() >= kWriteOutAt) WriteOut();
    return error_;
  }

  int Flush() override {
    if (flushed_) return error_;
    flushed_ = true;
    WriteOut();
    if (error_ == dos::kOk && fsync(fd_) != 0) {
      const bool in_place = temporary_.empty();
      if (!(in_place && IgnorableSyncError(errno))) error_ = Failed(errno, WrittenPath());
    }
    // A full disk often shows only here.
    if (close(fd_) != 0 && errno != EINTR && error_ == dos::kOk) {
      error_ = Failed(errno, WrittenPath());
    }
    fd_ = -1;
    return error_;
  }

  int Commit() override {
    if (committed_) return dos::kOk;
    if (int error = Flush(); error != dos::kOk) return error;
    committed_ = true;
    if (temporary_.empty()) return dos::kOk;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      committed_ = false;
      return Failed(errno, target_);
    }
    temporary_.clear();
    return SyncDirectory();
  }

 private:
  void WriteOut() {
    std::size_t done = 0;
    while (error_ == dos::kOk && done < buffer_.size()) {
      ssize_t wrote = write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
      } else if (wrote < 0 && errno == EINTR) {
        continue;
      } else {
        // A write that takes nothing is a full disk too.
        error_ = Failed(wrote == 0 ? ENOSPC : errno, WrittenPath());
      }
    }
    buffer_.clear();
  }

  // The rename is durable only once the directory is synced.
  int SyncDirectory() {
    std::string directory = DirectoryOf(target_);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return dos::kOk;  // a directory we may not open cannot be synced by us
    int result = dos::kOk;
    if (fsync(fd) != 0 && !IgnorableSyncError(errno)) result = Failed(errno, directory);
    close(fd);
    return result;
  }

  // The file the data goes to, as the sysop would look for it.
  const std::string& WrittenPath() const { return temporary_.empty() ? target_ : temporary_; }

  int Failed(int errno_value, const std::string& path) {
    NoteFailure(failure_, path, errno_value);
    return DosErrorFromErrno(errno_value, IoKind::Write);
  }

  int fd_;
  std::string target_;
  std::string temporary_;  // empty when the list is written in place
  HostFailure* failure_;
  std::string buffer_;
  int error_ = dos::kOk;
  bool flushed_ = false;
  bool committed_ = false;
};

Opened<ListFile> OpenInPlace(const std::string& target, HostFailure* failure) {
  Opened<ListFile> opened;
  // Non-blocking for the open alone: a FIFO without a reader is "not ready"
  // instead of a hang.
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    NoteFailure(failure, target, errno);
    opened.Error = DosErrorForPath(errno, IoKind::Write, target);
    return opened;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  opened.File = std::make_unique<PosixListFile>(fd, target, std::string(), failure);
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
  if (stat(DirectoryOf(target).c_str(), &directory) == 0) list.Directory = IdentityOf(directory);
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
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    NoteFailure(failure, target, errno);
    opened.Error = DosErrorForPath(errno, IoKind::Write, target);
    return opened;
  }

  std::string directory = DirectoryOf(target);
  std::string base = BaseNameOf(target);
  std::string temporary = directory + "/." + (base.size() <= 64 ? base : std::string("list")) +
                          "-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    // The temporary is made in the list's directory, so that is what failed.
    NoteFailure(failure, directory, errno);
    opened.Error = DosErrorFromErrno(errno, IoKind::Write, IsDirectory(directory));
    return opened;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  // mkstemp makes the file 0600, which would lock the BBS's other users out.
  if (exists) {
    fchmod(fd, info.st_mode & 0777);
    if (fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      // Only a member of the group may keep it; the list is still written.
    }
  } else {
    fchmod(fd, PlainCreateMode());
  }
  opened.File = std::make_unique<PosixListFile>(fd, target, temporary, failure);
  return opened;
}

}  // namespace parvel
