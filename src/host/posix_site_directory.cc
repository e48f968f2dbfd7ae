#include "host/posix_site_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/owned_fd.h"
#include "host/path_walk.h"
#include "host/posix_directory.h"
#include "host/posix_temp_file.h"
#include "host/write_back.h"

namespace parvel {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// A tree deeper than this is no site of the run's; what lies below stays.
constexpr int kMostDepth = 16;
constexpr int kNameTries = 16;
constexpr std::string_view kMarkText =
    "This directory is a web site written by Parvel (HTMLDIR); each run replaces it whole.\n";

#if defined(O_PATH)
constexpr int kLookOnly = O_PATH;
#else
constexpr int kLookOnly = O_RDONLY;
#endif

int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

// Removes the directory `name` in `parent_fd` and everything in it, never
// following a link: each directory is opened with O_NOFOLLOW and each
// entry removed relative to it. Returns 0 or the first errno.
int RemoveTreeAt(int parent_fd, const std::string& name, int depth) {
  OwnedFd fd(RetryInterrupted([&] {
    return openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }));
  if (!fd) return errno;
  std::vector<std::string> entries;
  {
    OwnedFd listing_fd(RetryInterrupted([&] {
      return openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }));
    if (!listing_fd) return errno;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listing_fd.get()), closedir);
    if (!listing) return errno;
    listing_fd.Release();
    while (const dirent* entry = readdir(listing.get())) {
      const std::string_view entry_name = entry->d_name;
      if (entry_name != "." && entry_name != "..") entries.emplace_back(entry_name);
    }
  }
  int first = 0;
  for (const std::string& entry : entries) {
    struct stat info;
    int error = ErrnoOf(RetryInterrupted(
        [&] { return fstatat(fd.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW); }));
    if (error == 0) {
      if (S_ISDIR(info.st_mode)) {
        error = depth < kMostDepth ? RemoveTreeAt(fd.get(), entry, depth + 1) : ENOTEMPTY;
      } else {
        error = ErrnoOf(RetryInterrupted([&] { return unlinkat(fd.get(), entry.c_str(), 0); }));
      }
    }
    if (first == 0) first = error;
  }
  fd.Reset();
  const int removed =
      ErrnoOf(RetryInterrupted([&] { return unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR); }));
  return first != 0 ? first : removed;
}

mode_t CreateMode(mode_t bits) {
  const mode_t mask = umask(0);
  umask(mask);
  return bits & ~mask;
}

// The path of a site without the slashes that would end it: the site is
// the directory's own name in its parent.
std::string WithoutEndSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

class PosixSiteDirectory : public SiteDirectory {
 public:
  PosixSiteDirectory(OutputDirectory parent, std::string target, std::string base)
      : parent_(std::move(parent)), target_(std::move(target)), base_(std::move(base)),
        buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

  ~PosixSiteDirectory() override {
    file_.Reset();
    site_.Reset();
    // The new site that never got its place, or, once it has it, the
    // earlier one kept aside.
    if (stage_ == Stage::Open && !new_name_.empty()) RemoveTree(new_name_);
    if (stage_ == Stage::Placed && !kept_.empty()) RemoveTree(kept_);
  }

  // Makes the new directory beside the path and marks it as a site, once
  // what killed runs left beside it is gone. Returns 0 or a DOS error.
  int Make(const struct stat* earlier) {
    RemoveLeftovers();
    int made = EEXIST;
    for (int attempt = 0; attempt < kNameTries && made == EEXIST; ++attempt) {
      new_name_ = SideName(base_, "");
      made = CallAs(parent_.User(), [&] {
        return ErrnoOf(RetryInterrupted([&] {
          return mkdirat(parent_.Descriptor(), new_name_.c_str(), CreateMode(0777));
        }));
      });
    }
    if (made != 0) {
      new_name_.clear();
      return Failed(made, parent_.Path());
    }
    if (int error = CallAs(parent_.User(), [&] {
          site_ = OwnedFd(RetryInterrupted([&] {
            return openat(parent_.Descriptor(), new_name_.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          }));
          return site_ ? 0 : errno;
        });
        error != 0) {
      return Failed(error, parent_.PathOf(new_name_));
    }
    if (earlier != nullptr) {
      owner_ = earlier->st_uid;
      group_ = earlier->st_gid;
      keep_owner_ = geteuid() == 0;
      // The earlier site's bits, so that its readers (a web server) keep reading.
      if (RetryInterrupted([&] { return fchmod(site_.get(), earlier->st_mode & 07777); }) != 0) {
        return Failed(errno, parent_.PathOf(new_name_));
      }
      if (keep_owner_ &&
          RetryInterrupted([&] { return fchown(site_.get(), owner_, group_); }) != 0) {
        return Failed(errno, parent_.PathOf(new_name_));
      }
    }
    if (int error = StartFile(kSiteMarkName); error != dos::kOk) return error;
    return Write(kMarkText);
  }

  int StartFile(std::string_view name) override {
    if (int error = EndFile(); error != dos::kOk) return error;
    file_name_ = name;
    const int opened = CallAs(parent_.User(), [&] {
      file_ = OwnedFd(RetryInterrupted([&] {
        return openat(site_.get(), file_name_.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, CreateMode(0666));
      }));
      return file_ ? 0 : errno;
    });
    if (opened != 0) return error_ = Failed(opened, FilePath());
    if (keep_owner_ &&
        RetryInterrupted([&] { return fchown(file_.get(), owner_, group_); }) != 0) {
      return error_ = Failed(errno, FilePath());
    }
    written_ = 0;
    return dos::kOk;
  }

  int Write(std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    if (!file_) return dos::kGeneralFailure;  // no file begun, or written after the flush
    if (bytes.size() <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return dos::kOk;
    }
    if (int error = WriteOut(); error != dos::kOk) return error;
    if (bytes.size() > kBufferSize) return WriteBytes(bytes);
    return Write(bytes);
  }

  int Flush() override {
    if (flushed_) return error_;
    flushed_ = true;
    if (int error = EndFile(); error != dos::kOk) return error;
#if defined(__linux__)
    // One sync for every file of the site and the directory itself.
    if (RetryInterrupted([&] { return syncfs(site_.get()); }) != 0) {
      return error_ = Failed(errno, parent_.PathOf(new_name_));
    }
#else
    if (RetryInterrupted([&] { return fsync(site_.get()); }) != 0) {
      return error_ = Failed(errno, parent_.PathOf(new_name_));
    }
#endif
    site_.Reset();
    return dos::kOk;
  }

  int Commit() override {
    if (stage_ == Stage::Placed) return dos::kOk;
    if (int error = Flush(); error != dos::kOk) return error;
    struct stat info;
    const int looked = parent_.Stat(base_, &info);
    // What is there now but is no directory is never moved.
    if (looked != 0 && looked != ENOENT) return Failed(looked, target_);
    if (looked == 0 && !S_ISDIR(info.st_mode)) return Failed(ENOTDIR, target_);
    if (looked == ENOENT) {
      if (int failed = parent_.Rename(new_name_, base_); failed != 0) {
        return Failed(failed, target_);
      }
      new_name_.clear();
      stage_ = Stage::Placed;
      return dos::kOk;
    }
    const int exchanged = parent_.Exchange(new_name_, base_);
    if (exchanged == 0) {
      kept_ = std::move(new_name_);
      new_name_.clear();
      stage_ = Stage::Placed;
      return dos::kOk;
    }
    if (!CannotExchange(exchanged)) return Failed(exchanged, target_);
    // Without an exchange: the earlier site aside first, then the new one in.
    if (int failed = parent_.RenameToSideName(base_, base_, "old-", &kept_); failed != 0) {
      return Failed(failed, target_);
    }
    if (int failed = parent_.Rename(new_name_, base_); failed != 0) {
      const int error = Failed(failed, target_);
      if (parent_.Rename(kept_, base_) != 0) {
        stage_ = Stage::Mixed;  // the earlier site keeps its side name, which the diagnostic names
        return error;
      }
      kept_.clear();
      return error;
    }
    new_name_.clear();
    stage_ = Stage::Placed;
    return dos::kOk;
  }

  int Restore() override {
    if (stage_ != Stage::Placed) return dos::kOk;
    if (kept_.empty()) {
      if (int failed = parent_.RenameToSideName(base_, base_, "", &new_name_); failed != 0) {
        stage_ = Stage::Mixed;
        return Failed(failed, target_);
      }
      stage_ = Stage::Open;
      return dos::kOk;
    }
    if (parent_.Exchange(kept_, base_) == 0) {
      new_name_ = std::move(kept_);
      kept_.clear();
      stage_ = Stage::Open;
      return dos::kOk;
    }
    if (int failed = parent_.RenameToSideName(base_, base_, "", &new_name_); failed != 0) {
      stage_ = Stage::Mixed;
      return Failed(failed, target_);
    }
    if (int failed = parent_.Rename(kept_, base_); failed != 0) {
      stage_ = Stage::Mixed;
      return Failed(failed, parent_.PathOf(kept_));
    }
    kept_.clear();
    stage_ = Stage::Open;
    return dos::kOk;
  }

  int Settle(bool sync_directory) override {
    if (stage_ != Stage::Placed) return dos::kOk;
    if (!sync_directory) {
      if (kept_.empty()) return dos::kOk;
      const std::string kept = std::move(kept_);
      kept_.clear();
      if (int failed = RemoveTree(kept); failed != 0) return Failed(failed, parent_.PathOf(kept));
      return dos::kOk;
    }
    if (int failed = parent_.Sync(); failed != 0 && failed != EINVAL && failed != EROFS) {
      return Failed(failed, parent_.Path());
    }
    return dos::kOk;
  }

  const HostFailure& Failure() const override { return failure_; }

 private:
  int EndFile() {
    if (!file_) return error_;
    if (int error = WriteOut(); error != dos::kOk) return error;
#if defined(__linux__)
    // The sync at the end has less to wait for.
    StartWriteBack(file_.get(), 0, written_);
#else
    if (RetryInterrupted([&] { return fsync(file_.get()); }) != 0) {
      return error_ = Failed(errno, FilePath());
    }
#endif
    // A full disk often shows only at close.
    if (int failed = file_.Close(); failed != 0) return error_ = Failed(failed, FilePath());
    return dos::kOk;
  }

  int WriteOut() {
    const int error = WriteBytes({buffer_.get(), used_});
    used_ = 0;
    return error;
  }

  int WriteBytes(std::string_view bytes) {
    if (error_ != dos::kOk || bytes.empty()) return error_;
    if (int failed = WriteAll(file_.get(), bytes); failed != 0) {
      return error_ = Failed(failed, FilePath());
    }
    written_ += bytes.size();
    return dos::kOk;
  }

  std::string FilePath() const { return parent_.PathOf(new_name_) + "/" + file_name_; }

  int RemoveTree(const std::string& name) const {
    return CallAs(parent_.User(), [&] { return RemoveTreeAt(parent_.Descriptor(), name, 0); });
  }

  // The new sites of runs killed before their commit: side names of the
  // path that are directories of the run's user (or the parent's owner)
  // and hold the site mark.
  void RemoveLeftovers() const {
    for (const std::string& name : parent_.SideNamesOf(base_)) {
      struct stat info;
      if (parent_.Stat(name, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
      const uid_t run_user = parent_.User().Handed ? parent_.User().Uid : geteuid();
      if (info.st_uid != run_user) continue;
      struct stat mark;
      const std::string mark_path = name + "/" + std::string(kSiteMarkName);
      if (parent_.Stat(mark_path, &mark) != 0 || !S_ISREG(mark.st_mode)) continue;
      RemoveTree(name);
    }
  }

  int Failed(int errno_value, const std::string& path) {
    failure_ = parent_.FailureOf(path, errno_value);
    return DosErrorFromErrno(errno_value, IoKind::Write, errno_value != ENOENT);
  }

  OutputDirectory parent_;  // holds the path's final name and every side name
  std::string target_;
  std::string base_;
  std::string new_name_;  // the new site's side name while it is not in place
  std::string kept_;      // the earlier site's side name once the new one is in place
  OwnedFd site_;          // the new directory, until it is synced
  OwnedFd file_;          // the file being written
  std::string file_name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  bool keep_owner_ = false;
  int error_ = dos::kOk;
  bool flushed_ = false;
  HostFailure failure_;
  enum class Stage { Open, Placed, Mixed };
  Stage stage_ = Stage::Open;
};

// The descriptor of the directory a walk ends in: the final name where it
// is a directory, else the directory that holds it.
OwnedFd StartOfClimb(const WalkedPath& walked) {
  OwnedFd fd;
  const std::string name = walked.Exists && S_ISDIR(walked.Info.st_mode) ? walked.Name : ".";
  if (OpenInWalkedDirectory(walked, name, kLookOnly | O_DIRECTORY, &fd) != 0) return {};
  return fd;
}

}  // namespace

Opened<SiteDirectory> CreatePosixSiteDirectory(const std::string& written_path) {
  const std::string host_path = WithoutEndSlashes(written_path);
  if (host_path.empty()) {
    return FailedOpen<SiteDirectory>(
        dos::kFileNotFound, FailureOf(host_path, "the path is empty", FailureKind::NotThere));
  }
  WalkedPath walked = WalkPath(host_path);
  if (walked.Error != 0) {
    return FailedOpen<SiteDirectory>(DosErrorFromErrno(walked.Error, IoKind::Write, false),
                                     FailureOf(walked.FailedPath, walked.Error, walked.User));
  }
  const std::string target = walked.Path();
  if (walked.Name == "." || walked.Name == ".." || walked.Name == "/") {
    return FailedOpen<SiteDirectory>(dos::kAccessDenied, FailureOf(target, EINVAL));
  }
  if (walked.Exists && !S_ISDIR(walked.Info.st_mode)) {
    return FailedOpen<SiteDirectory>(dos::kAccessDenied, FailureOf(target, ENOTDIR));
  }
  OutputDirectory parent;
  if (int error = OpenHoldingDirectory(walked, &parent); error != 0) {
    return FailedOpen<SiteDirectory>(DosErrorFromErrno(error, IoKind::Write, true),
                                     FailureOf(walked.DirectoryPath, error, walked.User));
  }
  auto site = std::make_unique<PosixSiteDirectory>(std::move(parent), target, walked.Name);
  if (int error = site->Make(walked.Exists ? &walked.Info : nullptr); error != dos::kOk) {
    return FailedOpen<SiteDirectory>(error, site->Failure());
  }
  Opened<SiteDirectory> opened;
  opened.File = std::move(site);
  return opened;
}

SitePlace InspectPosixSitePlace(const std::string& written_path) {
  SitePlace place;
  const std::string host_path = WithoutEndSlashes(written_path);
  WalkedPath walked = WalkPath(host_path);
  if (walked.Error != 0 || !walked.Exists) return place;
  place.Exists = true;
  place.HostPath = walked.Path();
  place.Identity = IdentityOf(walked.Info);
  place.Directory = S_ISDIR(walked.Info.st_mode);
  struct stat parent;
  if (fstat(walked.DirectoryFd(), &parent) == 0) place.Parent = IdentityOf(parent);
  if (!place.Directory) return place;
  OwnedFd fd;
  if (OpenInWalkedDirectory(walked, walked.Name, O_RDONLY | O_DIRECTORY, &fd) != 0) return place;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(fd.get()), closedir);
  if (!listing) return place;
  const int listing_fd = fd.Release();
  place.Empty = true;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    place.Empty = false;
    struct stat info;
    if (name == kSiteMarkName &&
        fstatat(listing_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      place.Marked = true;
    }
  }
  return place;
}

bool PosixDirectoryHolds(const FileIdentity& directory, const std::string& host_path) {
  if (!directory.Exists) return false;
  WalkedPath walked = WalkPath(WithoutEndSlashes(host_path));
  if (walked.Error != 0) return false;
  OwnedFd at = StartOfClimb(walked);
  // Up by "..", to the root, whose ".." is itself.
  for (int step = 0; at && step < 4096; ++step) {
    struct stat info;
    if (fstat(at.get(), &info) != 0) return false;
    if (SameFile(IdentityOf(info), directory)) return true;
    OwnedFd up(RetryInterrupted(
        [&] { return openat(at.get(), "..", kLookOnly | O_DIRECTORY | O_CLOEXEC); }));
    struct stat above;
    if (!up || fstat(up.get(), &above) != 0) return false;
    if (above.st_dev == info.st_dev && above.st_ino == info.st_ino) return false;
    at = std::move(up);
  }
  return false;
}

}  // namespace parvel
