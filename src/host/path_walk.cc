#include "host/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/interrupted_calls.h"

namespace parvel {

namespace {

// As many links as the kernel follows on one path.
constexpr int kMaxLinkHops = 40;

// A directory on the way is opened only to go on from it: where the
// system allows, without asking to read it, as the kernel's own walk does.
#if defined(O_PATH)
constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kStepFlags = O_SEARCH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kStepFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

std::string Join(const std::string& directory, std::string_view name) {
  if (directory == ".") return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// Puts the components of `text` before those still to walk. A text that
// ends in "/" means a directory: its last component is then ".".
void PushComponents(std::string_view text, std::vector<std::string>* pending) {
  std::vector<std::string_view> parts;
  if (!text.empty() && text.back() == '/') parts.push_back(".");
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t slash = text.rfind('/', end - 1);
    const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    if (begin < end) parts.push_back(text.substr(begin, end - begin));
    if (slash == std::string_view::npos) break;
    end = slash;
  }
  // `parts` runs from the last component to the first, as the stack wants.
  for (std::string_view part : parts) pending->emplace_back(part);
}

// Who besides root may change what lies in the directory `entry`, or what
// the link `entry` leads to; none where only root may. A sticky directory
// that others may write keeps each entry to its owner.
std::optional<FileSystemUser> OthersOf(const struct stat& entry, const std::string& path) {
  if (entry.st_uid != 0) return OwnerOf(entry.st_uid, entry.st_gid, path);
  if (!S_ISDIR(entry.st_mode) || (entry.st_mode & S_ISVTX) != 0) return std::nullopt;
  if ((entry.st_mode & S_IWOTH) != 0) return Anyone(path);
  if ((entry.st_mode & S_IWGRP) != 0) return MemberOf(entry.st_gid, path);
  return std::nullopt;
}

// True for a sticky directory that others may write: each may remove what
// is theirs, so the owner of an entry may put something else in its place
// although the directory is root's.
bool SharedSticky(const struct stat& directory) {
  return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

class Walker {
 public:
  Walker(WalkedPath* walked, bool judging) : walked_(*walked), judging_(judging) {}

  void Walk(const std::string& host_path) {
    if (host_path.empty()) {
      Fail(ENOENT, host_path);
      return;
    }
    PushComponents(host_path, &pending_);
    const bool absolute = host_path.front() == '/';
    if (!Enter(AT_FDCWD, absolute ? "/" : ".", absolute ? "/" : ".")) return;
    WalkPending(host_path);
  }

  // Walks on to `name` from the directory `from` was walked to, as the
  // user it was handed to.
  void WalkOn(const WalkedPath& from, const std::string& name, const std::string& host_path) {
    walked_.KeptDirectory = from.DirectoryFd();
    walked_.DirectoryPath = from.DirectoryPath;
    here_ = from.Info;
    if (from.User.Handed && !Hand(from.User)) return;
    pending_.push_back(name);
    WalkPending(host_path);
  }

 private:
  void WalkPending(const std::string& host_path) {
    int hops = 0;
    while (!pending_.empty()) {
      const std::string name = std::move(pending_.back());
      pending_.pop_back();
      const bool last = pending_.empty();
      if (name == "." && !last) continue;
      const std::string path = Join(walked_.DirectoryPath, name);
      const bool entry = name != "." && name != "..";
      // A directory on the way is entered at once, and judged by what was
      // opened; only what is no directory is looked at first. (A directory
      // cannot be moved into another without the right to write it, so no
      // one but its owner and root can put one in place of another.)
      if (!last) {
        OwnedFd fd(RetryInterrupted(
            [&] { return openat(walked_.DirectoryFd(), name.c_str(), kStepFlags); }));
        if (fd) {
          if (!Entered(std::move(fd), path)) return;
          continue;
        }
        if (errno != ENOTDIR && errno != ELOOP) {
          Fail(errno, path);
          return;
        }
      }
      struct stat info;
      if (RetryInterrupted([&] {
            return fstatat(walked_.DirectoryFd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
          }) != 0) {
        if (errno == ENOENT && last && entry) {
          walked_.Name = name;
          return;
        }
        Fail(errno, path);
        return;
      }
      if (entry && Judging() && SharedSticky(here_) && info.st_uid != 0 &&
          !Hand(OwnerOf(info.st_uid, info.st_gid, path))) {
        return;
      }
      if (S_ISLNK(info.st_mode)) {
        std::string target;
        if (++hops > kMaxLinkHops) {
          Fail(ELOOP, host_path);
          return;
        }
        bool swapped = false;
        if (!ReadLink(name, info, path, &target, &swapped)) {
          if (!swapped) return;
          // No link any more: what is there now is looked at again (a hop
          // too, so that an entry swapped without end still ends the walk).
          pending_.push_back(name);
          continue;
        }
        if (!Judge(info, path)) return;
        if (target.empty()) {
          Fail(ENOENT, path);
          return;
        }
        PushComponents(target, &pending_);
        if (target.front() == '/' && !Enter(AT_FDCWD, "/", "/")) return;
        continue;
      }
      if (last) {
        walked_.Name = name;
        walked_.Exists = true;
        walked_.Info = info;
        return;
      }
      if (!S_ISDIR(info.st_mode)) {
        Fail(ENOTDIR, path);
        return;
      }
      if (!Enter(walked_.DirectoryFd(), name.c_str(), path)) return;
    }
  }

  // Opens the directory `name` (relative to `at`) as the one to go on
  // from, and judges it.
  bool Enter(int at, const char* name, std::string path) {
    OwnedFd fd(RetryInterrupted([&] { return openat(at, name, kStepFlags); }));
    if (!fd) return Fail(errno, path);
    return Entered(std::move(fd), std::move(path));
  }

  // Goes on from the directory open at `fd`, judged.
  bool Entered(OwnedFd fd, std::string path) {
    struct stat info;
    if (RetryInterrupted([&] { return fstat(fd.get(), &info); }) != 0) return Fail(errno, path);
    walked_.Directory = std::move(fd);
    walked_.KeptDirectory = -1;
    walked_.DirectoryPath = std::move(path);
    here_ = info;
    return Judge(info, walked_.DirectoryPath);
  }

  // False when the link cannot be read; `*swapped` then tells an entry
  // that is no link any more (swapped since it was looked at), which is no
  // failure yet.
  bool ReadLink(const std::string& name, const struct stat& info, const std::string& path,
                std::string* target, bool* swapped) {
    // Links of /proc say they are empty.
    std::vector<char> text(static_cast<std::size_t>(info.st_size) + 256);
    for (;;) {
      const ssize_t length = RetryInterrupted([&] {
        return readlinkat(walked_.DirectoryFd(), name.c_str(), text.data(), text.size());
      });
      if (length < 0 && errno == EINVAL) {
        *swapped = true;
        return false;
      }
      if (length < 0) return Fail(errno, path);
      if (static_cast<std::size_t>(length) < text.size()) {
        target->assign(text.data(), static_cast<std::size_t>(length));
        return true;
      }
      text.resize(text.size() * 2);
    }
  }

  // True while the run is root and has not handed the path over yet.
  bool Judging() const { return judging_ && !walked_.User.Handed; }

  // Hands the rest of the path to whoever besides root could change what
  // the directory or link `entry` leads to. False when that identity
  // cannot be taken.
  bool Judge(const struct stat& entry, const std::string& path) {
    if (!Judging()) return true;
    std::optional<FileSystemUser> others = OthersOf(entry, path);
    return !others || Hand(std::move(*others));
  }

  bool Hand(FileSystemUser user) {
    walked_.User = std::move(user);
    acting_.emplace(walked_.User);
    if (!acting_->Taken()) return Fail(EPERM, walked_.DirectoryPath);
    return true;
  }

  bool Fail(int errno_value, const std::string& path) {
    walked_.Error = errno_value;
    walked_.FailedPath = path;
    walked_.Directory.Reset();
    walked_.KeptDirectory = -1;
    return false;
  }

  WalkedPath& walked_;
  const bool judging_;
  std::optional<ActingAs> acting_;    // once handed, until the walk ends
  struct stat here_ {};               // the directory walked_.Directory, as it was entered
  std::vector<std::string> pending_;  // the components still to walk, the next one last
};

}  // namespace

WalkedDirectories::WalkedDirectories() : judging_(geteuid() == 0) {}

WalkedDirectories::Kept* WalkedDirectories::KeptDirectoryOf(const std::string& host_path,
                                                            std::string_view* name) {
  constexpr std::size_t kMostKept = 8;
  const std::size_t slash = host_path.rfind('/');
  // A bare name is one of the current directory.
  *name = slash == std::string::npos ? std::string_view(host_path)
                                     : std::string_view(host_path).substr(slash + 1);
  // Only a plain name in a directory walks on from one kept.
  if (name->empty() || *name == "." || *name == "..") return nullptr;
  const std::string_view text = slash == std::string::npos
                                    ? std::string_view("./")
                                    : std::string_view(host_path).substr(0, slash + 1);
  auto kept = std::find_if(kept_.begin(), kept_.end(),
                           [&](const Kept& entry) { return entry.Text == text; });
  if (kept == kept_.end()) {
    WalkedPath directory = WalkPath(std::string(text));
    // A directory that cannot be walked is walked whole each time, so
    // that its failure is told as it is.
    if (directory.Error != 0 || !directory.Exists) return nullptr;
    if (kept_.size() == kMostKept) {
      // The one used longest ago makes room.
      kept = std::min_element(kept_.begin(), kept_.end(),
                              [](const Kept& a, const Kept& b) { return a.LastUse < b.LastUse; });
      *kept = {std::string(text), std::move(directory)};
    } else {
      kept = kept_.insert(kept_.end(), {std::string(text), std::move(directory)});
    }
  }
  kept->LastUse = ++uses_;
  return &*kept;
}

WalkedPath WalkedDirectories::Walk(const std::string& host_path) {
  std::string_view name;
  Kept* kept = KeptDirectoryOf(host_path, &name);
  if (kept == nullptr) return WalkPath(host_path);
  WalkedPath walked;
  {
    Walker walker(&walked, judging_);
    walker.WalkOn(kept->Directory, std::string(name), host_path);
  }  // the identity taken on the way is given back here
  return walked;
}

int WalkedDirectories::OpenPlainName(const std::string& host_path, int flags, OwnedFd* fd,
                                     FileSystemUser* user) {
  std::string_view name;
  Kept* kept = KeptDirectoryOf(host_path, &name);
  if (kept == nullptr) return -1;
  const WalkedPath& directory = kept->Directory;
  if (judging_ && !directory.User.Handed && SharedSticky(directory.Info)) return -1;
  *user = directory.User;
  const std::string plain(name);
  const int error = OpenInWalkedDirectory(directory, plain, flags | O_NOFOLLOW, fd);
  // A link is followed, and judged, by the walk; so is what failed for
  // any other reason than not being there, to be told as the walk tells it.
  return error == 0 || error == ENOENT ? error : -1;
}

std::string WalkedPath::Path() const {
  if (Name.empty() || Name == ".") return DirectoryPath;
  return Join(DirectoryPath, Name);
}

int OpenInWalkedDirectory(const WalkedPath& walked, const std::string& name, int flags,
                          OwnedFd* fd) {
  return CallAs(walked.User, [&] {
    *fd = OwnedFd(RetryInterrupted(
        [&] { return openat(walked.DirectoryFd(), name.c_str(), flags | O_CLOEXEC); }));
    return *fd ? 0 : errno;
  });
}

WalkedPath WalkPath(const std::string& host_path) {
  WalkedPath walked;
  {
    Walker walker(&walked, geteuid() == 0);
    walker.Walk(host_path);
  }  // the identity taken on the way is given back here
  return walked;
}

}  // namespace parvel
