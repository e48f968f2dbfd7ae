#include "host/posix_read_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/file_system_user.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/path_walk.h"

namespace parvel {

namespace {

// Large enough that a system call serves hundreds of records, small
// enough that the memory of a run does not grow with the size of its files.
constexpr std::size_t kBlock = 32 * 1024;
// A read-ahead hint is given in steps of this size: some systems start no
// more than their read-ahead window for one hint.
constexpr std::uint64_t kReadAheadStep = 128 * 1024;

// An open file for reading: its descriptor, or none with the DOS error
// and the failure.
struct OpenedForReading {
  OwnedFd Fd;
  int Error = dos::kOk;
  HostFailure Failure;
  std::uint64_t Length = 0;
  FileIdentity Identity;
};

// The regular file open at `fd`, or the failure that refuses what it is.
void TakeRegularFile(OwnedFd fd, const std::string& host_path, const FileSystemUser& user,
                     OpenedForReading* opened) {
  struct stat info;
  if (RetryInterrupted([&] { return fstat(fd.get(), &info); }) != 0) {
    opened->Failure = FailureOf(host_path, errno, user);
    opened->Error = DosErrorFromErrno(errno, IoKind::Open, true);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    opened->Failure = S_ISDIR(info.st_mode)
                          ? FailureOf(host_path, EISDIR)
                          : FailureOf(host_path, "not a regular file", FailureKind::Denied);
    opened->Error = dos::kAccessDenied;
    return;
  }
  opened->Fd = std::move(fd);
  opened->Length = static_cast<std::uint64_t>(info.st_size);
  opened->Identity = IdentityOf(info);
}

// Non-blocking, so that a FIFO in the file's place cannot hang the open.
// Only a regular file is kept, and reading one never waits on the flag, so
// it stays set.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;

// Opens the regular file at the end of `host_path`, walked as path_walk.h
// says. A name of a directory the run has walked is opened from there at
// once and then looked at, one look for each file: it is no link (the
// open does not follow one), and whatever else is not a regular file is
// refused. Anything else is walked and looked at first, so that a device
// at the end of a link is refused without being opened.
OpenedForReading OpenRegularForReading(const std::string& host_path,
                                       WalkedDirectories* directories) {
  OpenedForReading opened;
  if (directories != nullptr) {
    OwnedFd fd;
    FileSystemUser user;
    const int error = directories->OpenPlainName(host_path, kReadFlags, &fd, &user);
    if (error == 0) {
      TakeRegularFile(std::move(fd), host_path, user, &opened);
      return opened;
    }
    if (error == ENOENT) {
      opened.Failure = FailureOf(host_path, ENOENT, user);
      opened.Error = DosErrorFromErrno(ENOENT, IoKind::Open, true);
      return opened;
    }
  }
  WalkedPath walked = directories != nullptr ? directories->Walk(host_path) : WalkPath(host_path);
  auto failed = [&](int errno_value, bool directory_exists) {
    opened.Failure = FailureOf(host_path, errno_value, walked.User);
    opened.Error = DosErrorFromErrno(errno_value, IoKind::Open, directory_exists);
    return std::move(opened);
  };
  // A directory on the way that is not there is a path not found.
  if (walked.Error != 0) return failed(walked.Error, false);
  if (!walked.Exists) return failed(ENOENT, true);
  if (!S_ISREG(walked.Info.st_mode)) {
    opened.Failure = S_ISDIR(walked.Info.st_mode)
                         ? FailureOf(host_path, EISDIR)
                         : FailureOf(host_path, "not a regular file", FailureKind::Denied);
    opened.Error = dos::kAccessDenied;
    return opened;
  }
  OwnedFd fd;
  if (int error = OpenInWalkedDirectory(walked, walked.Name, kReadFlags, &fd); error != 0) {
    return failed(error, true);
  }
  TakeRegularFile(std::move(fd), host_path, walked.User, &opened);
  return opened;
}

// What every file read here keeps: its descriptor, path and identity, and
// its last failure.
struct ReadFileState {
  OwnedFd Fd;
  std::string Path;
  FileIdentity Identity;
  HostFailure Failure;

  int Failed(int errno_value) {
    Failure = FailureOf(Path, errno_value);
    return DosErrorFromErrno(errno_value, IoKind::Read);
  }

  int Close() {
    // A read-only descriptor has nothing left to lose when close fails.
    if (int error = Fd.Close(); error != 0) return Failed(error);
    return dos::kOk;
  }
};

// The room a file is read into: the window that its first bytes were read
// ahead into, which then takes the rest; or a buffer of its own of
// `own_size` bytes.
struct ReadRoom {
  ReadRoom(std::unique_ptr<FirstWindow> window, std::size_t own_size)
      : Window(std::move(window)), Pending(Window != nullptr) {
    if (Window) {
      Capacity = Window->Capacity();
      Bytes = Window->Room();
    } else {
      Capacity = own_size;
      Own = std::make_unique_for_overwrite<unsigned char[]>(Capacity);
      Bytes = Own.get();
    }
  }

  // The bytes read ahead, once: true and how many there are in Bytes (or
  // the errno of their read in `failed`); false when none are to come.
  bool TakeReadAhead(std::size_t* got, int* failed) {
    if (!Pending) return false;
    Pending = false;
    *failed = Window->Wait(got);
    return true;
  }
  // The read ahead is over: the descriptor may be closed.
  void Settle() {
    if (Window) Window->Settle();
  }

  std::unique_ptr<FirstWindow> Window;
  bool Pending;  // its bytes are yet to be taken
  std::unique_ptr<unsigned char[]> Own;
  std::size_t Capacity = 0;
  // Not cleared: every byte is read before it is used.
  unsigned char* Bytes = nullptr;
};

class PosixRecordFile : public RecordFile {
 public:
  PosixRecordFile(OwnedFd fd, std::string path, FileIdentity identity, std::size_t record_size,
                  std::uint64_t length, std::unique_ptr<FirstWindow> window)
      : file_{std::move(fd), std::move(path), identity, {}}, record_size_(record_size),
        length_(length), room_(std::move(window), std::max(kBlock, record_size)) {
    LendWholeRecords();
  }

  std::uint64_t Length() override { return length_; }
  FileIdentity Identity() override { return file_.Identity; }
  int Close() override {
    TakeBack();
    LendRecords(room_.Bytes + begin_, 0, record_size_);  // a closed file lends nothing
    room_.Settle();
    return file_.Close();
  }
  const HostFailure& Failure() const override { return file_.Failure; }

 private:
  bool BytesRemainBeyondLent() override {
    TakeBack();
    if (begin_ < end_) return true;
    if (end_of_file_ || !file_.Fd) return false;
    // A failed read leaves the file "not done", so the next ReadRecord
    // reports that very failure instead of the file seeming to end.
    if (int error = Fill(); error != dos::kOk) {
      pending_error_ = error;
      return true;
    }
    return begin_ < end_;
  }

  // A record that lies across the end of the buffer, or a read of a file
  // that failed or is closed.
  int ReadRecordBeyondLent(unsigned char* out) override {
    if (!file_.Fd) return dos::kGeneralFailure;
    if (pending_error_ != dos::kOk) return std::exchange(pending_error_, dos::kOk);
    TakeBack();
    const int error = ReadAcross(out);
    LendWholeRecords();
    return error;
  }

  int ReadAcross(unsigned char* out) {
    std::size_t need = record_size_;
    while (need > 0) {
      if (begin_ == end_) {
        if (end_of_file_) {
          file_.Failure =
              FailureOf(file_.Path, "the file ends inside a record", FailureKind::Other);
          return dos::kShortRead;
        }
        if (int error = Fill(); error != dos::kOk) return error;
        continue;
      }
      std::size_t take = std::min(need, end_ - begin_);
      std::memcpy(out, room_.Bytes + begin_, take);
      out += take;
      begin_ += take;
      need -= take;
    }
    return dos::kOk;
  }

  // The whole records the buffer holds from `begin_` on are lent; what the
  // reads of them have taken is taken back before anything else.
  void LendWholeRecords() {
    LendRecords(room_.Bytes + begin_, (end_ - begin_) / record_size_, record_size_);
  }
  void TakeBack() { begin_ = static_cast<std::size_t>(LentAt() - room_.Bytes); }

  int Fill() {
    ssize_t got = 0;
    std::size_t read_ahead = 0;
    int failed = 0;
    if (room_.TakeReadAhead(&read_ahead, &failed)) {
      if (failed != 0) return file_.Failed(failed);
      got = static_cast<ssize_t>(read_ahead);
    } else {
      got = RetryInterrupted([&] {
        return pread(file_.Fd.get(), room_.Bytes, room_.Capacity, static_cast<off_t>(offset_));
      });
      if (got < 0) return file_.Failed(errno);
    }
    // A read of a file that comes back short has met the file's end: the
    // bytes it brought are the last.
    end_of_file_ = static_cast<std::size_t>(got) < room_.Capacity;
    if (got == 0) return dos::kOk;
    offset_ += static_cast<std::uint64_t>(got);
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    LendWholeRecords();
    return dos::kOk;
  }

  ReadFileState file_;
  std::size_t record_size_;
  std::uint64_t length_;
  ReadRoom room_;
  std::uint64_t offset_ = 0;  // in the file, of the next read
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool end_of_file_ = false;
  int pending_error_ = dos::kOk;
};

class PosixByteFile : public ByteFile {
 public:
  PosixByteFile(OwnedFd fd, std::string path, FileIdentity identity,
                std::unique_ptr<FirstWindow> window)
      : file_{std::move(fd), std::move(path), identity, {}}, room_(std::move(window), kBlock) {}

  int Seek(std::uint32_t offset) override {
    position_ = offset;
    return dos::kOk;
  }

  int ReadView(std::size_t size, std::span<const unsigned char>* bytes) override {
    // The common case first: the position lies in the window read last.
    std::uint64_t at = position_ - window_start_;  // wraps when before the window
    if (at >= filled_ || !file_.Fd || size == 0) {
      *bytes = {};
      if (!file_.Fd) return dos::kGeneralFailure;
      if (size == 0 || position_ >= known_end_) return dos::kOk;
      std::size_t read_ahead = 0;
      int failed = 0;
      if (room_.TakeReadAhead(&read_ahead, &failed)) {
        // The first bytes, read ahead, are the window of the file's start.
        if (failed != 0) return file_.Failed(failed);
        window_start_ = 0;
        filled_ = read_ahead;
        if (read_ahead < room_.Capacity)
          known_end_ = std::min<std::uint64_t>(known_end_, read_ahead);
        return ReadView(size, bytes);
      }
      if (int error = Fill(); error != dos::kOk) return error;
      if (filled_ == 0) return dos::kOk;
      at = 0;
    }
    const std::size_t take = std::min<std::size_t>(size, filled_ - static_cast<std::size_t>(at));
    *bytes = {room_.Bytes + at, take};
    position_ += take;
    return dos::kOk;
  }

  FileIdentity Identity() override { return file_.Identity; }
  int Close() override {
    room_.Settle();
    filled_ = 0;
    return file_.Close();
  }
  const HostFailure& Failure() const override { return file_.Failure; }

 private:
  // Reads the window that starts at the position.
  int Fill() {
    window_start_ = position_;
    filled_ = 0;
    for (;;) {
      ssize_t got =
          pread(file_.Fd.get(), room_.Bytes, room_.Capacity, static_cast<off_t>(position_));
      if (got >= 0) {
        filled_ = static_cast<std::size_t>(got);
        // A short read has met the end, and offsets at or past it are
        // common in damaged bases: remember it so they cost no further
        // system call.
        if (filled_ < room_.Capacity) known_end_ = std::min(known_end_, position_ + filled_);
        return dos::kOk;
      }
      if (errno != EINTR) return file_.Failed(errno);
    }
  }

  ReadFileState file_;
  ReadRoom room_;  // only bytes that were read are shown
  std::uint64_t position_ = 0;
  std::uint64_t window_start_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t known_end_ = UINT64_MAX;
};

}  // namespace

Opened<RecordFile> OpenPosixRecordFile(const std::string& host_path, std::size_t record_size,
                                       WalkedDirectories* directories) {
  OpenedForReading file = OpenRegularForReading(host_path, directories);
  if (!file.Fd) return FailedOpen<RecordFile>(file.Error, std::move(file.Failure));
  return AdoptDescriptor<RecordFile, PosixRecordFile>(std::move(file.Fd), host_path, file.Identity,
                                                      record_size, file.Length, nullptr);
}

Opened<ByteFile> OpenPosixByteFile(const std::string& host_path, WalkedDirectories* directories) {
  OpenedForReading file = OpenRegularForReading(host_path, directories);
  if (!file.Fd) return FailedOpen<ByteFile>(file.Error, std::move(file.Failure));
  return AdoptDescriptor<ByteFile, PosixByteFile>(std::move(file.Fd), host_path, file.Identity,
                                                  nullptr);
}

HeldFile OpenForReadAhead(const std::string& host_path, WalkedDirectories* directories) {
  HeldFile held;
  OpenedForReading file = OpenRegularForReading(host_path, directories);
  if (!file.Fd) return held;
#if defined(POSIX_FADV_WILLNEED)
  for (std::uint64_t at = 0; at < file.Length; at += kReadAheadStep) {
    // Started now, read while the areas before this one are listed.
    if (posix_fadvise(file.Fd.get(), static_cast<off_t>(at), static_cast<off_t>(kReadAheadStep),
                      POSIX_FADV_WILLNEED) != 0) {
      break;
    }
  }
#endif
  held.Fd = std::move(file.Fd);
  held.Length = file.Length;
  held.Identity = file.Identity;
  return held;
}

Opened<RecordFile> AdoptPosixRecordFile(HeldFile held, const std::string& host_path,
                                        std::size_t record_size) {
  return AdoptDescriptor<RecordFile, PosixRecordFile>(std::move(held.Fd), host_path, held.Identity,
                                                      record_size, held.Length,
                                                      std::move(held.Window));
}

Opened<ByteFile> AdoptPosixByteFile(HeldFile held, const std::string& host_path) {
  return AdoptDescriptor<ByteFile, PosixByteFile>(std::move(held.Fd), host_path, held.Identity,
                                                  std::move(held.Window));
}

bool IsRegularFile(const std::string& host_path, WalkedDirectories* directories) {
  const WalkedPath walked =
      directories != nullptr ? directories->Walk(host_path) : WalkPath(host_path);
  // What the user whom the path belongs to may not look at counts as
  // there: the open that follows then says why it cannot be read, and
  // the answer tells nothing of what that user may not see.
  if (walked.Error != 0) {
    return walked.User.Handed && FailureKindOf(walked.Error) == FailureKind::Denied;
  }
  return walked.Exists && S_ISREG(walked.Info.st_mode);
}

}  // namespace parvel
