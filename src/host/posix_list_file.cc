#include "host/posix_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/list_writer.h"
#include "host/owned_fd.h"
#include "host/path_walk.h"
#include "host/posix_directory.h"
#include "host/posix_temp_file.h"
#include "host/system_copy.h"

namespace parvel {

namespace {

// Lines are gathered into writes of this size, in each of two buffers:
// small enough that the memory of a run does not grow with the size of its
// lists, large enough that the system keeps the file's pages in large
// pieces, which cost it far less to make, write out and free.
constexpr std::size_t kBufferSize = 128 * 1024;
std::string BaseNameOf(const std::string& host_path) {
  std::size_t slash = host_path.find_last_of('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

mode_t PlainCreateMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The errors of fchmod and fchown on a file the run made itself that mean
// the file system keeps no such thing (FAT through FUSE: ENOSYS; some
// refuse with EPERM or EOPNOTSUPP).
bool NotKeptHere(int errno_value) {
  return errno_value == ENOSYS || errno_value == EOPNOTSUPP || errno_value == ENOTSUP ||
         errno_value == EPERM;
}

bool IgnorableSyncError(int errno_value) {
  // Devices, pipes and some file systems cannot be synced; nothing is lost.
  return errno_value == EINVAL || errno_value == EROFS || errno_value == ENOTSUP;
}

// What the earlier list was, for the new one to take its place.
struct EarlierList {
  bool Exists = false;
  mode_t Mode = 0;
  uid_t Owner = 0;
  gid_t Group = 0;
};

// Tells the constructor of a list written in place from that of a list
// that replaces its path.
struct WrittenInPlace {};

class PosixListFile : public ListFile {
 public:
  // A list written in place to a device or FIFO, open at `fd`.
  PosixListFile(OwnedFd fd, std::string target, WrittenInPlace)
      : target_(std::move(target)), in_place_(true),
        buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    file_.Fd = std::move(fd);
    writer_.emplace(file_.Fd.get(), false);
    LendBuffer();
  }

  // A list that replaces its path at Commit, in `directory`, where every
  // name of the commit is made. Everything it needs is made before any
  // file is, so that running out of memory leaves no file behind.
  PosixListFile(OutputDirectory directory, std::string target)
      : target_(std::move(target)), base_(BaseNameOf(target_)), directory_(std::move(directory)),
        in_place_(false), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
        spare_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {
    file_.Name.reserve(base_.size() + 16);
    kept_.reserve(file_.Name.capacity() + 4);
    LendBuffer();
  }

  ~PosixListFile() override {
    writer_.reset();  // the bytes in flight go first
    file_.Fd.Reset();
    if (stage_ == Stage::EarlierAside && directory_) {
      // The earlier list's only name is its side name: it goes back.
      directory_.Rename(kept_, base_);
      kept_.clear();
    }
    RemoveSideName(file_.Name);
    RemoveSideName(kept_);
  }

  // Makes the file the list is written to (unnamed where the file system
  // offers it), once what killed runs left beside it is gone. It gets the
  // earlier list's permission bits (and owner, where the process may set
  // it), or those of a plain create; a file system that keeps neither
  // leaves a note (Note()). Returns 0 or a DOS error.
  int MakeFile(const EarlierList& earlier) {
    directory_.RemoveLeftovers(base_);
    if (int error = directory_.MakeTemporary(base_, O_WRONLY, TemporaryUse::Output, &file_);
        error != 0) {
      return Failed(error, directory_.Path());
    }
    writer_.emplace(file_.Fd.get(), true);
    // The file is 0600 until here, which would lock the BBS's other users out.
    const mode_t mode = earlier.Exists ? earlier.Mode & 0777 : PlainCreateMode();
    if (RetryInterrupted([&] { return fchmod(file_.Fd.get(), mode); }) != 0) {
      if (!NotKeptHere(errno)) return Failed(errno, WrittenPath());
      NoteNotKept("permission bits", errno);
    }
    if (earlier.Exists) {
      if (geteuid() == 0) {
        // A run as root must not hand a list of the BBS user's to root.
        if (RetryInterrupted(
                [&] { return fchown(file_.Fd.get(), earlier.Owner, earlier.Group); }) != 0) {
          // Root may set any owner: EPERM is a refusal, not a file system
          // without owners.
          if (errno == EPERM || !NotKeptHere(errno)) return Failed(errno, WrittenPath());
          NoteNotKept("owners", errno);
        }
      } else if (earlier.Group != getegid()) {
        // Only a member of the group may keep it; the list is still written.
        if (fchown(file_.Fd.get(), static_cast<uid_t>(-1), earlier.Group) != 0) {
        }
      }
    }
    return dos::kOk;
  }

  int Write(std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    if (flushed_) return dos::kGeneralFailure;  // written after its flush
    Append(bytes);
    return error_;
  }

  int Flush() override {
    if (flushed_) return error_;
    flushed_ = true;
    WriteOut(/*last=*/true);
    CloseRoom();
    if (error_ == dos::kOk && RetryInterrupted([&] { return fsync(file_.Fd.get()); }) != 0) {
      if (!(in_place_ && IgnorableSyncError(errno))) error_ = Failed(errno, WrittenPath());
    }
    // An unnamed file stays open until it gets its name at Commit.
    if (in_place_ || !file_.Name.empty()) CloseFile();
    return error_;
  }

  int Commit() override {
    if (stage_ == Stage::Placed) return dos::kOk;
    if (int error = Flush(); error != dos::kOk) return error;
    if (in_place_) {
      stage_ = Stage::Placed;
      return dos::kOk;
    }
    // The name is given only now, so that a run killed at any other moment
    // leaves nothing behind.
    if (file_.Name.empty()) {
      if (int error = directory_.NameTemporary(base_, &file_); error != 0) {
        return error_ = Failed(error, directory_.Path());
      }
      if (int error = CloseFile(); error != dos::kOk) return error;
    }
    struct stat info;
    const int looked = directory_.Stat(base_, &info);
    // An earlier list that may be there is never lost, and what has taken
    // its place since the list was created (a directory) is never moved.
    if (looked != 0 && looked != ENOENT) return Failed(looked, target_);
    if (looked == 0 && !S_ISREG(info.st_mode)) {
      return Failed(S_ISDIR(info.st_mode) ? EISDIR : EEXIST, target_);
    }
    if (int error = looked == 0 ? TakeThePlaceOfTheEarlierList() : TakeTheFreePlace();
        error != dos::kOk) {
      return error;
    }
    stage_ = Stage::Placed;
    return dos::kOk;
  }

  // Undoes a commit, or what a failed one did: the earlier list goes back
  // to the path, or, where there was none, the new one leaves it.
  int Restore() override {
    if (in_place_ || (stage_ != Stage::Placed && stage_ != Stage::EarlierAside)) {
      return dos::kOk;
    }
    if (!kept_.empty()) {
      if (int failed = directory_.Rename(kept_, base_); failed != 0) {
        // The second name is now the only one the earlier list has: it
        // stays, and the diagnostic names it.
        stage_ = Stage::Mixed;
        const int error = Failed(failed, directory_.PathOf(kept_));
        kept_.clear();
        return error;
      }
      kept_.clear();
    } else if (int failed = directory_.Remove(base_); failed != 0) {
      stage_ = Stage::Mixed;
      return Failed(failed, target_);
    }
    stage_ = Stage::Open;
    return dos::kOk;
  }

  int Settle(bool sync_directory) override {
    if (stage_ != Stage::Placed) return dos::kOk;
    int result = DropKeptList();
    if (in_place_ || !sync_directory) return result;
    const int synced = SyncDirectory();
    return result != dos::kOk ? result : synced;
  }

  const HostFailure& Failure() const override { return failure_; }

  bool CanRewrite() const override { return !in_place_; }
  std::uint64_t Taken() const override {
    return in_file_ + static_cast<std::uint64_t>(RoomAt() - buffer_.get());
  }
  int Rewrite(std::uint64_t offset, std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    if (in_place_ || flushed_ || offset > Taken() || bytes.size() > Taken() - offset) {
      return dos::kGeneralFailure;
    }
    if (offset < in_file_) {
      // What the file has: once the writer is done with it.
      const auto in_file =
          static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), in_file_ - offset));
      if (int failed = writer_->Wait(); failed != 0) return error_ = Failed(failed, WrittenPath());
      for (std::size_t done = 0; done < in_file;) {
        const ssize_t wrote = RetryInterrupted([&] {
          return pwrite(file_.Fd.get(), bytes.data() + done, in_file - done,
                        static_cast<off_t>(offset + done));
        });
        if (wrote <= 0) {
          CloseRoom();
          return error_ = Failed(wrote < 0 ? errno : ENOSPC, WrittenPath());
        }
        done += static_cast<std::size_t>(wrote);
      }
      bytes.remove_prefix(in_file);
      offset += in_file;
    }
    // What the buffer still holds.
    if (!bytes.empty())
      std::memcpy(buffer_.get() + (offset - in_file_), bytes.data(), bytes.size());
    return dos::kOk;
  }

  // What the sysop should hear of the file made, or nothing.
  const std::string& Note() const { return note_; }

  // AppendToPosixList.
  AppendedBytes AppendFrom(int from, std::uint64_t offset, std::size_t most) {
    AppendedBytes appended;
    if (error_ == dos::kOk && flushed_) {
      appended.Error = dos::kGeneralFailure;  // written after its flush
      return appended;
    }
    WriteOut(/*last=*/true);  // the lines before go first, and are in the file
    while (error_ == dos::kOk && appended.Bytes < most) {
      const std::size_t wanted = most - appended.Bytes;
      if (copy_in_system_) {
        const ssize_t copied = CopyInSystem(from, &offset, file_.Fd.get(), wanted);
        if (copied > 0) {
          appended.Bytes += static_cast<std::size_t>(copied);
          writer_->Count(static_cast<std::uint64_t>(copied));
          in_file_ += static_cast<std::uint64_t>(copied);
          continue;
        }
        const int failed = copied < 0 ? errno : 0;
        if (failed != 0 && !CannotCopyInSystem(failed)) {
          error_ = Failed(failed, WrittenPath());
          break;
        }
        // The rest is read and written: where the system cannot copy, and
        // where its copy stopped, which a read confirms as the end or not.
        copy_in_system_ = false;
        continue;
      }
      const ssize_t got = RetryInterrupted([&] {
        return pread(from, buffer_.get(), std::min(wanted, kBufferSize),
                     static_cast<off_t>(offset));
      });
      if (got < 0) {
        appended.ReadErrno = errno;
        break;
      }
      if (got == 0) break;
      WriteBytes({buffer_.get(), static_cast<std::size_t>(got)});
      if (error_ != dos::kOk) break;
      offset += static_cast<std::uint64_t>(got);
      appended.Bytes += static_cast<std::size_t>(got);
    }
    appended.Error = error_;
    return appended;
  }

 private:
  // A line that the buffer has no room for, or that the list cannot take:
  // what the buffer holds goes out, and the line after it.
  int PutLine(std::string_view line) override {
    if (error_ != dos::kOk) return error_;
    if (flushed_) return dos::kGeneralFailure;  // written after its flush
    Append(line);
    Append("\r\n");
    return error_;
  }

  // Appends `bytes` after what the buffer holds. The buffer is filled to
  // its end before it goes out, so that every write but the last is a
  // whole buffer at a multiple of its size, which the system keeps in
  // pieces as large as it can.
  void Append(std::string_view bytes) {
    if (error_ != dos::kOk) return;
    const auto room = static_cast<std::size_t>(buffer_.get() + kBufferSize - RoomAt());
    if (bytes.size() > room) {
      std::memcpy(RoomAt(), bytes.data(), room);
      bytes.remove_prefix(room);
      Lend(buffer_.get() + kBufferSize, buffer_.get() + kBufferSize);
      WriteOut();
      if (bytes.size() >= kBufferSize) {
        // Whole buffers' worth go out as they are.
        const std::size_t whole = bytes.size() - bytes.size() % kBufferSize;
        WriteBytes(bytes.substr(0, whole));
        bytes.remove_prefix(whole);
      }
      if (error_ != dos::kOk) return;
    }
    if (bytes.empty()) return;
    char* at = RoomAt();
    std::memcpy(at, bytes.data(), bytes.size());
    Lend(at + bytes.size(), buffer_.get() + kBufferSize);
  }

  // The whole buffer takes lines again; once the list has failed, none.
  void LendBuffer() {
    if (error_ != dos::kOk) return CloseRoom();
    Lend(buffer_.get(), buffer_.get() + kBufferSize);
  }
  // Every line goes to PutLine from here on.
  void CloseRoom() { Lend(buffer_.get(), buffer_.get()); }

  // What the buffer holds goes out, and it takes lines again. A list
  // that replaces its path hands them to its writer and fills the other
  // buffer meanwhile, but for its `last` bytes, which are in the file
  // when this returns.
  void WriteOut(bool last = false) {
    const std::string_view bytes{buffer_.get(), static_cast<std::size_t>(RoomAt() - buffer_.get())};
    if (last || in_place_) {
      WriteBytes(bytes);
    } else if (error_ == dos::kOk) {
      if (int failed = writer_->Hand(bytes); failed != 0) {
        error_ = Failed(failed, WrittenPath());
      } else {
        in_file_ += bytes.size();
        std::swap(buffer_, spare_);
      }
    }
    LendBuffer();
  }

  void WriteBytes(std::string_view bytes) {
    if (error_ != dos::kOk) return;
    if (int failed = writer_->Write(bytes); failed != 0) {
      error_ = Failed(failed, WrittenPath());
      CloseRoom();  // a list that failed takes no line more
      return;
    }
    in_file_ += bytes.size();
  }

  // A full disk often shows only at close.
  int CloseFile() {
    if (int failed = file_.Fd.Close(); failed != 0 && error_ == dos::kOk) {
      error_ = Failed(failed, WrittenPath());
    }
    return error_;
  }

  // Where nothing was, the file is renamed to the path.
  int TakeTheFreePlace() {
    if (int failed = directory_.Rename(file_.Name, base_); failed != 0) {
      return Failed(failed, target_);
    }
    file_.Name.clear();
    return dos::kOk;
  }

  // The earlier list stays reachable under a second name until the commit
  // is complete (a file whose last name is gone cannot be named again),
  // and that name lives only for the few calls of the commit. Where the
  // file system swaps two names in one step, the new file and the earlier
  // one change places, and the earlier one keeps the temporary's name.
  // Elsewhere the earlier one gets a second name, a hard link, before the
  // new one is renamed over the path; and where there are no hard links
  // (FAT), it is renamed aside first, and put back should the new one not
  // get in. An earlier list that cannot be kept stops the commit before
  // anything changes.
  int TakeThePlaceOfTheEarlierList() {
    const int exchanged = directory_.Exchange(file_.Name, base_);
    if (exchanged == 0) {
      kept_ = std::move(file_.Name);
      file_.Name.clear();
      return dos::kOk;
    }
    if (!CannotExchange(exchanged)) return Failed(exchanged, target_);
    bool aside = false;
    if (directory_.LinkSideName(base_, base_, "old-", &kept_) != 0) {
      if (int failed = directory_.RenameToSideName(base_, base_, "old-", &kept_); failed != 0) {
        return Failed(failed, target_);
      }
      aside = true;
    }
    if (int failed = directory_.Rename(file_.Name, base_); failed != 0) {
      const int error = Failed(failed, target_);
      if (aside) {
        stage_ = Stage::EarlierAside;  // Restore, or at the latest the end, puts it back
      } else {
        RemoveSideName(kept_);  // a later run removes what this cannot
        kept_.clear();
      }
      return error;
    }
    file_.Name.clear();
    return dos::kOk;
  }

  void NoteNotKept(std::string_view what, int errno_value) {
    if (!note_.empty()) return;
    const HostFailure failure = FailureOf(target_, errno_value);
    note_ = failure.Path + ": the file system keeps no " + std::string(what) + " (" +
            failure.Reason + "); the list has those it gives every file";
  }

  // Removes the earlier list's second name, once every output is in place.
  int DropKeptList() {
    if (kept_.empty()) return dos::kOk;
    const int failed = directory_.Remove(kept_);
    const int error = failed == 0 ? dos::kOk : Failed(failed, directory_.PathOf(kept_));
    kept_.clear();
    return error;
  }

  void RemoveSideName(const std::string& name) {
    if (name.empty() || !directory_) return;
    directory_.Remove(name);
  }

  // The renames last only once the directory is synced.
  int SyncDirectory() {
    if (int failed = directory_.Sync(); failed != 0 && !IgnorableSyncError(failed)) {
      return Failed(failed, directory_.Path());
    }
    return dos::kOk;
  }


  // The file the data goes to, as the sysop would look for it.
  std::string WrittenPath() const {
    if (in_place_) return target_;
    return file_.Name.empty() ? directory_.Path() : directory_.PathOf(file_.Name);
  }

  int Failed(int errno_value, const std::string& path) {
    failure_ = directory_.FailureOf(path, errno_value);
    return DosErrorFromErrno(errno_value, IoKind::Write, errno_value != ENOENT);
  }

  std::string target_;
  std::string base_;
  OutputDirectory directory_;  // where every name of the commit is made
  bool in_place_;
  TemporaryFile file_;  // the file written; its name, once it has one
  std::string kept_;    // the earlier list's second name during a commit
  HostFailure failure_;
  // Lines not yet written, lent to WriteLine up to its end; not cleared,
  // only what was put in is written.
  std::unique_ptr<char[]> buffer_;
  // The buffer the writer may be writing from, for a list that replaces
  // its path.
  std::unique_ptr<char[]> spare_;
  std::optional<ListWriter> writer_;  // once the file is open
  std::uint64_t in_file_ = 0;         // bytes handed to the file, before those of the buffer
  int error_ = dos::kOk;
  bool flushed_ = false;
  bool copy_in_system_ = true;  // until the system says it cannot, for AppendFrom
  // Where the commit has got to: not yet (Open), the file at the path
  // (Placed), the earlier list renamed aside but the new one not in
  // (EarlierAside), or a restore that failed left the path mixed (Mixed:
  // nothing more is touched).
  enum class Stage { Open, Placed, EarlierAside, Mixed };
  Stage stage_ = Stage::Open;
  std::string note_;  // what the sysop should hear of the file made
};

Opened<ListFile> OpenInPlace(const WalkedPath& walked) {
  const std::string target = walked.Path();
  OwnedFd fd;
  // Non-blocking for the open alone: a FIFO without a reader is "not ready"
  // instead of a hang.
  if (int error =
          OpenInWalkedDirectory(walked, walked.Name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW, &fd);
      error != 0) {
    return FailedOpen<ListFile>(DosErrorFromErrno(error, IoKind::Write, true),
                                FailureOf(target, error, walked.User));
  }
  ClearNonBlocking(fd.get());
  return AdoptDescriptor<ListFile, PosixListFile>(std::move(fd), target, WrittenInPlace{});
}

// Whether the earlier list at the end of `walked` may be replaced: 0, or
// the errno of the refusal. A list that may not be written is not replaced
// behind its owner's back; in a sticky directory only the owner of the
// list or of the directory may replace it (root any). Asked before any
// file is made, so that a refusal leaves nothing behind that the run could
// not remove.
int MayReplace(const WalkedPath& walked) {
  return CallAs(walked.User, [&] {
    struct stat directory;
    if (RetryInterrupted([&] {
          return faccessat(walked.Directory.get(), walked.Name.c_str(), W_OK, AT_EACCESS);
        }) != 0 ||
        RetryInterrupted([&] { return fstat(walked.Directory.get(), &directory); }) != 0) {
      return errno;
    }
    const uid_t acting = walked.User.Handed ? walked.User.Uid : geteuid();
    const bool kept_to_owners = (directory.st_mode & S_ISVTX) != 0 && acting != 0 &&
                                walked.Info.st_uid != acting && directory.st_uid != acting;
    return kept_to_owners ? EPERM : 0;
  });
}

// The failure of a walk that did not reach the list's directory.
Opened<ListFile> FailedWalk(const WalkedPath& walked) {
  // A directory on the way that is not there is a path not found.
  return FailedOpen<ListFile>(DosErrorFromErrno(walked.Error, IoKind::Write, false),
                              FailureOf(walked.FailedPath, walked.Error, walked.User));
}

}  // namespace

ListTarget ResolvePosixListTarget(const std::string& host_path) {
  ListTarget list;
  WalkedPath walked = WalkPath(host_path);
  if (walked.Error != 0) return list;  // cannot be created: nothing is replaced
  list.HostPath = walked.Path();
  list.FinalName = walked.Name;
  if (walked.Exists && !S_ISREG(walked.Info.st_mode)) {
    list.InPlace = !S_ISDIR(walked.Info.st_mode);
    return list;
  }
  if (walked.Exists) list.File = IdentityOf(walked.Info);
  struct stat directory{};
  if (RetryInterrupted([&] { return fstat(walked.Directory.get(), &directory); }) == 0) {
    list.Directory = IdentityOf(directory);
  }
  return list;
}

Opened<ListFile> CreatePosixListFile(const std::string& host_path) {
  if (host_path.empty()) {
    // An empty name names no file.
    return FailedOpen<ListFile>(dos::kFileNotFound,
                                FailureOf(host_path, "the path is empty", FailureKind::NotThere));
  }
  WalkedPath walked = WalkPath(host_path);
  if (walked.Error != 0) return FailedWalk(walked);
  const std::string target = walked.Path();
  const struct stat& info = walked.Info;
  if (walked.Exists && S_ISDIR(info.st_mode)) {
    return FailedOpen<ListFile>(dos::kAccessDenied, FailureOf(target, EISDIR));
  }
  if (walked.Exists && !S_ISREG(info.st_mode)) return OpenInPlace(walked);
  if (int error = walked.Exists ? MayReplace(walked) : 0; error != 0) {
    return FailedOpen<ListFile>(DosErrorFromErrno(error, IoKind::Write, true),
                                FailureOf(target, error, walked.User));
  }
  OutputDirectory directory;
  if (int error = OpenHoldingDirectory(walked, &directory); error != 0) {
    return FailedOpen<ListFile>(DosErrorFromErrno(error, IoKind::Write, true),
                                FailureOf(walked.DirectoryPath, error, walked.User));
  }
  auto file = std::make_unique<PosixListFile>(std::move(directory), target);
  EarlierList earlier{walked.Exists, info.st_mode, info.st_uid, info.st_gid};
  if (int error = file->MakeFile(earlier); error != dos::kOk) {
    return FailedOpen<ListFile>(error, file->Failure());
  }
  Opened<ListFile> opened;
  opened.Warning = file->Note();
  opened.File = std::move(file);
  return opened;
}

bool NamesStandardOutput(const std::string& host_path) {
  return host_path == "/dev/stdout" || host_path == "/dev/fd/1" || host_path == "/proc/self/fd/1";
}

AppendedBytes AppendToPosixList(ListFile& list, int from, std::uint64_t offset, std::size_t most) {
  auto* posix = dynamic_cast<PosixListFile*>(&list);
  if (posix == nullptr) return {0, 0, dos::kGeneralFailure};  // a list of another host
  return posix->AppendFrom(from, offset, most);
}

Opened<ListFile> CreateStandardOutputList(const std::string& host_path) {
  // A descriptor of its own, so that closing the list leaves the console's.
  OwnedFd fd(RetryInterrupted([] { return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3); }));
  if (!fd) {
    const int error = errno;
    return FailedOpen<ListFile>(DosErrorFromErrno(error, IoKind::Write),
                                FailureOf(host_path, error));
  }
  return AdoptDescriptor<ListFile, PosixListFile>(std::move(fd), host_path, WrittenInPlace{});
}

}  // namespace parvel
