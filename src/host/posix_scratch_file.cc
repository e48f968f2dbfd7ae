#include "host/posix_scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/owned_fd.h"
#include "host/posix_directory.h"
#include "host/posix_temp_file.h"

namespace parvel {

namespace {

constexpr std::size_t kWriteOutAt = 256 * 1024;

class PosixScratchFile : public ScratchFile {
 public:
  PosixScratchFile(OwnedFd fd, std::string directory)
      : fd_(std::move(fd)), directory_(std::move(directory)) {
    buffer_.reserve(kWriteOutAt + 4096);
  }

  int Write(std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteOutAt) WriteOut();
    return error_;
  }

  int Rewind() override {
    WriteOut();
    if (error_ == dos::kOk && lseek(fd_.get(), 0, SEEK_SET) != 0) Fail(errno, IoKind::Read);
    return error_;
  }

  int Read(unsigned char* out, std::size_t size, std::size_t* got) override {
    *got = 0;
    if (error_ != dos::kOk) return error_;
    while (*got < size) {
      const ssize_t read_now = read(fd_.get(), out + *got, size - *got);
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

  const HostFailure& Failure() const override { return failure_; }

 private:
  void WriteOut() {
    if (error_ == dos::kOk) {
      if (int failed = WriteAll(fd_.get(), buffer_); failed != 0) Fail(failed, IoKind::Write);
    }
    buffer_.clear();
  }

  int Fail(int errno_value, IoKind kind) {
    failure_ = FailureOf(directory_, errno_value);
    return error_ = DosErrorFromErrno(errno_value, kind);
  }

  OwnedFd fd_;
  std::string directory_;  // for the sysop: where the file lies
  std::string buffer_;
  HostFailure failure_;
  int error_ = dos::kOk;
};

}  // namespace

Opened<ScratchFile> CreatePosixScratchFile(const std::string& directory) {
  OutputDirectory opened;
  TemporaryFile made;
  int error = OpenOutputDirectory(directory, &opened);
  if (error == 0)
    error = opened.MakeTemporary("parvel-scratch", O_RDWR, TemporaryUse::Scratch, &made);
  if (error != 0) {
    return FailedOpen<ScratchFile>(DosErrorFromErrno(error, IoKind::Write),
                                   FailureOf(directory, error));
  }
  return AdoptDescriptor<ScratchFile, PosixScratchFile>(std::move(made.Fd), directory);
}

}  // namespace parvel
