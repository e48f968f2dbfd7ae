/*
 * Stands in for the outputs a run would create: each create method refuses a path that resolves to
 * no directory, and otherwise hands out an object that accepts everything and stores nothing. The
 * steps that write lists can therefore go through to their end, while the reads that the header
 * forwards still reach the real host. Warnings given on the way gather in one list, which the
 * report reads afterwards.
 */
#include "run/check_host.h"

#include <algorithm>
#include <memory>

#include "host/dos_error.h"

namespace parvel {

namespace {

// An output that takes every line and keeps none.
class DiscardedList : public ListFile {
 public:
  int Write(std::string_view) override { return 0; }
  int Flush() override { return 0; }
  int Commit() override { return 0; }
  int Restore() override { return 0; }
  int Settle(bool) override { return 0; }
  const HostFailure& Failure() const override { return failure_; }
  bool KeepsBytes() const override { return false; }

 private:
  int PutLine(std::string_view) override { return 0; }

  // Stays empty, because no method here can fail; Failure() returns a reference to it, so it must
  // live as long as the output.
  HostFailure failure_;
};

// A site that takes every file and keeps none.
class DiscardedSite : public SiteDirectory {
 public:
  int StartFile(std::string_view) override { return 0; }
  int Write(std::string_view) override { return 0; }
  int Flush() override { return 0; }
  int Commit() override { return 0; }
  int Restore() override { return 0; }
  int Settle(bool) override { return 0; }
  const HostFailure& Failure() const override { return failure_; }

 private:
  HostFailure failure_;
};

// A scratch file that keeps nothing, and so copies nothing.
class DiscardedScratch : public ScratchFile {
 public:
  int Write(std::string_view) override { return 0; }
  int Rewind() override { return 0; }
  ScratchCopy CopyTo(ListFile&, std::size_t) override { return {}; }
  int Read(std::size_t, std::string&) override { return 0; }
  const HostFailure& Failure() const override { return failure_; }

 private:
  HostFailure failure_;
};

}  // namespace

Opened<ListFile> CheckHost::CreateListFile(std::string_view dos_path) {
  // What would fail before anything is written fails here too: an empty
  // path, a drive without a directory.
  if (dos_path.empty()) {
    // Tested before the drive, so an empty path ends with file-not-found and not with the
    // path-not-found of a drive without a directory.
    return {nullptr, dos::kFileNotFound, {"", "the path is empty", FailureKind::NotThere}, {}};
  }
  if (host_.HostPathOf(dos_path).empty()) {
    return {nullptr,
            dos::kPathNotFound,
            {std::string(dos_path), "its drive has no directory", FailureKind::NotThere},
            {}};
  }
  return {std::make_unique<DiscardedList>(), 0, {}, {}};
}

Opened<SiteDirectory> CheckHost::CreateSiteDirectory(std::string_view dos_path) {
  // Here an empty path and a drive without a directory share one error, path-not-found.
  if (dos_path.empty() || host_.HostPathOf(dos_path).empty()) {
    return {nullptr,
            dos::kPathNotFound,
            {std::string(dos_path), "its drive has no directory", FailureKind::NotThere},
            {}};
  }
  return {std::make_unique<DiscardedSite>(), 0, {}, {}};
}

// The path is ignored and the call succeeds whatever it names, as no file is made beside it.
Opened<ScratchFile> CheckHost::CreateScratchFile(std::string_view) {
  return {std::make_unique<DiscardedScratch>(), 0, {}, {}};
}

void CheckHost::Keep(std::string text) {
  // A text already kept is dropped, so the order is that of first appearance: A, B, A is kept as
  // A, B. WarningCount() therefore counts distinct texts.
  if (std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end()) {
    warnings_.push_back(std::move(text));
  }
}

}  // namespace parvel
