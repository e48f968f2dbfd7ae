#include "host/posix_scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"

namespace parvel {

namespace {

constexpr std::size_t kWriteOutAt = 256 * 1024;
constexpr int kNameTries = 100;

class PosixScratchFile : public ScratchFile {
 public:
  PosixScratchFile(int fd, std::string path, HostFailure* failure)
      : fd_(fd), path_(std::move(path)), failure_(failure) {
    buffer_.reserve(kWriteOutAt + 4096);
  }
  ~PosixScratchFile() override { close(fd_); }

  int Write(std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteOutAt) WriteOut();
    return error_;
  }

  int Rewind() override {
    WriteOut();
    if (error_ == dos::kOk && lseek(fd_, 0, SEEK_SET) != 0) Fail(errno, IoKind::Read);
    return error_;
  }

  int Read(unsigned char* out, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (error_ != dos::kOk) return error_;
    while (*got < size) {
      const ssize_t read_now = read(fd_, out + *got, size - *got);
      if (read_now > 0) {
        *got += static_cast<std::size_t>(read_now);
      } else if (read_now == 0) {
        break;
      } else if (errno != EINTR) {
        return Fail(errno, IoKind::Read);
      }
    }
    return dos::kOk;
  }

 private:
  void WriteOut() {
    std::size_t done = 0;
    while (error_ == dos::kOk && done < buffer_.size()) {
      const ssize_t wrote = write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
      } else if (wrote < 0 && errno == EINTR) {
        continue;
      } else {
        Fail(wrote == 0 ? ENOSPC : errno, IoKind::Write);
      }
    }
    buffer_.clear();
  }

  int Fail(int errno_value, IoKind kind) {
    NoteFailure(failure_, path_, errno_value);
    return error_ = DosErrorFromErrno(errno_value, kind);
  }

  int fd_;
  std::string path_;  // for the sysop: the directory, or the name it had
  HostFailure* failure_;
  std::string buffer_;
  int error_ = dos::kOk;
};

// A random name in `directory` that no file has yet.
std::string ScratchName(const std::string& directory) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand random(static_cast<unsigned>(getpid()) ^ std::random_device{}());
  std::string name = directory + "/.parvel-scratch-";
  for (int i = 0; i < 8; ++i) name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
  return name;
}

}  // namespace

Opened<ScratchFile> CreatePosixScratchFile(const std::string& directory, HostFailure* failure) {
  Opened<ScratchFile> opened;
  int fd = -1;
  std::string path = directory;
#if defined(O_TMPFILE)
  fd = RetryInterrupted(
      [&] { return open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); });
  if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    NoteFailure(failure, directory, errno);
    opened.Error = DosErrorFromErrno(errno, IoKind::Write);
    return opened;
  }
#endif
  for (int attempt = 0; fd < 0 && attempt < kNameTries; ++attempt) {
    path = ScratchName(directory);
    fd = RetryInterrupted(
        [&] { return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd >= 0) {
      // The name goes at once: the file lives on through its descriptor.
      unlink(path.c_str());
    } else if (errno != EEXIST) {
      NoteFailure(failure, directory, errno);
      opened.Error = DosErrorFromErrno(errno, IoKind::Write);
      return opened;
    }
  }
  if (fd < 0) {
    NoteFailure(failure, directory, EEXIST);
    opened.Error = dos::kAccessDenied;
    return opened;
  }
  try {
    opened.File = std::make_unique<PosixScratchFile>(fd, path, failure);
  } catch (...) {
    close(fd);
    throw;
  }
  return opened;
}

}  // namespace parvel
