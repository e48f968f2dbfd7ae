/*
 * Gathers bytes in memory, writes them in large blocks to a temporary file, and gives them back in
 * order. A caller writes everything, calls Rewind once, then takes the bytes with CopyTo or Read,
 * which move one shared offset. The first failure of the scratch file is kept, and later writes,
 * copies and reads return it without touching the file. The two functions at the end differ in how
 * they choose the directory.
 */
#include "host/posix_scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "host/dos_error.h"
#include "host/errno_map.h"
#include "host/host_failure.h"
#include "host/interrupted_calls.h"
#include "host/owned_fd.h"
#include "host/path_walk.h"
#include "host/posix_directory.h"
#include "host/posix_list_file.h"
#include "host/posix_temp_file.h"

namespace parvel {

namespace {

constexpr std::size_t kWriteOutAt = 256 * 1024;

class PosixScratchFile : public ScratchFile {
 public:
  PosixScratchFile(OwnedFd fd, std::string directory)
      : fd_(std::move(fd)), directory_(std::move(directory)) {
    // Write appends before it looks at the size: with 262,143 bytes held, up to 4,097 more still
    // fit without a reallocation.
    buffer_.reserve(kWriteOutAt + 4096);
  }

  int Write(std::string_view bytes) override {
    if (error_ != dos::kOk) return error_;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteOutAt) WriteOut();
    return error_;
  }

  int Rewind() override {
    // The tail below kWriteOutAt is still only in memory; without this the reads would end short
    // of it.
    WriteOut();
    // Nothing more is written: the buffer goes (the web site keeps many
    // scratch files at once).
    std::string().swap(buffer_);
    offset_ = 0;
    return error_;
  }

  // The last field of the result is true when the list failed, not the scratch file. A list's
  // error is not kept in error_.
  ScratchCopy CopyTo(ListFile& list, std::size_t most) override {
    if (error_ != dos::kOk) return {0, error_, false};
    const AppendedBytes appended = AppendToPosixList(list, fd_.get(), offset_, most);
    // Moved before the errors are looked at, so that a later copy never repeats bytes the list
    // already has.
    offset_ += appended.Bytes;
    if (appended.ReadErrno != 0) {
      return {appended.Bytes, Fail(appended.ReadErrno, IoKind::Read), false};
    }
    return {appended.Bytes, appended.Error, appended.Error != dos::kOk};
  }

  // Appends to `out`, and gives fewer than `most` bytes only at the end of the file or on a
  // failure. With 10 bytes in `out`, `most` 100 and 30 left, `out` grows to 110 and is cut back to
  // 40.
  int Read(std::size_t most, std::string& out) override {
    if (error_ != dos::kOk) return error_;
    const std::size_t had = out.size();
    out.resize(had + most);
    std::size_t got = 0;
    while (got < most) {
      const ssize_t read = RetryInterrupted([&] {
        return pread(fd_.get(), out.data() + had + got, most - got,
                     static_cast<off_t>(offset_ + got));
      });
      if (read < 0) {
        out.resize(had + got);
        offset_ += got;
        return Fail(errno, IoKind::Read);
      }
      if (read == 0) break;
      got += static_cast<std::size_t>(read);
    }
    out.resize(had + got);
    offset_ += got;
    return dos::kOk;
  }

  const HostFailure& Failure() const override { return failure_; }

 private:
  void WriteOut() {
    if (error_ == dos::kOk) {
      if (int failed = WriteAll(fd_.get(), buffer_); failed != 0) Fail(failed, IoKind::Write);
    }
    // Emptied after a failure too: error_ already refuses further writes.
    buffer_.clear();
  }

  // Callers come here only while error_ is kOk, so the first failure is never overwritten.
  int Fail(int errno_value, IoKind kind) {
    failure_ = FailureOf(directory_, errno_value);
    return error_ = DosErrorFromErrno(errno_value, kind);
  }

  OwnedFd fd_;
  std::string directory_;  // for the sysop: where the file lies
  std::string buffer_;
  std::uint64_t offset_ = 0;  // of the next byte to copy
  HostFailure failure_;
  int error_ = dos::kOk;
};

// A scratch file in `opened`, or the failure `error` of opening it.
Opened<ScratchFile> CreateScratchFileIn(const OutputDirectory& opened, int error,
                                        HostFailure failure) {
  TemporaryFile made;
  if (error == 0) {
    error = opened.MakeTemporary("parvel-scratch", O_RDWR, TemporaryUse::Scratch, &made);
    if (error != 0) failure = opened.FailureOf(opened.Path(), error);
  }
  if (error != 0) {
    return FailedOpen<ScratchFile>(DosErrorFromErrno(error, IoKind::Write), std::move(failure));
  }
  return AdoptDescriptor<ScratchFile, PosixScratchFile>(std::move(made.Fd), opened.Path());
}

}  // namespace

Opened<ScratchFile> CreatePosixScratchFile(const std::string& directory) {
  OutputDirectory opened;
  HostFailure failure;
  const int error = OpenOutputDirectory(directory, &opened, &failure);
  return CreateScratchFileIn(opened, error, std::move(failure));
}

Opened<ScratchFile> CreatePosixScratchFileBeside(const std::string& output_path,
                                                 const std::string& elsewhere) {
  // On the file system that has to hold the output anyway; an output
  // written to a device has none.
  const WalkedPath walked = WalkPath(output_path);
  // For /dev/null this is true; a path where nothing exists yet gives false.
  const bool in_place =
      walked.Exists && !S_ISREG(walked.Info.st_mode) && !S_ISDIR(walked.Info.st_mode);
  if (walked.Error != 0 || in_place) return CreatePosixScratchFile(elsewhere);
  OutputDirectory opened;
  const int error = OpenHoldingDirectory(walked, &opened);
  // With `error` 0 the failure built here is not used.
  return CreateScratchFileIn(opened, error, FailureOf(walked.DirectoryPath, error, walked.User));
}

}  // namespace parvel
