// An in-memory host for tests: files keyed by DOS path (letter case, "/" or
// "\" and a leading ".\" do not matter), a console that keeps a transcript,
// a fixed date, scratch files in memory, and failures that a test can arrange: of one file's
// operations, or of the n-th operation of a run whatever it is.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace parvel::testing {

class FakeHost;

// The operations on files that a run makes, each of which can fail.
enum class FileOperation {
  OpenRecordFile,
  OpenByteFile,
  ReadRecord,
  ReadBytes,
  Seek,
  Close,  // of a record or byte file
  CreateList,
  WriteLine,
  FlushList,
  CommitList,
  CreateScratch,
  WriteScratch,  // a write or the rewind that ends the writing
  ReadScratch,   // a read, or the read of a copy into a list, whose write is a WriteLine
};

// One operation as the host saw it: what, and on which file (its key).
struct OperationNote {
  FileOperation Operation;
  std::string Key;
};

std::string_view OperationName(FileOperation operation);

// One call of LockOutputDirectories as the host saw it.
struct LockRequest {
  std::vector<std::string> Keys;  // of the outputs' paths
  LockMode Mode;
  unsigned WaitSeconds;
  int OperationsBefore;  // the file operations made before it
};

class FakeConsole : public Console {
 public:
  explicit FakeConsole(FakeHost& host) : host_(host) {}

  void SetTextColours(std::uint8_t foreground, std::uint8_t background) override;
  void Write(std::string_view cp437) override;
  void WriteBbsText(std::string_view cp437) override;
  void WriteLineEnd() override;
  void Flush() override {}
  void ShowProgress(std::string_view area_name) override;
  void RefreshProgress() override;
  // The spinner as the listing last turned it (0 before the first record).
  char LatestSpinner() const { return Spinner(); }
  void Beep(std::uint16_t hertz, std::uint16_t milliseconds) override;
  void EnsureLineStart() override;
  // As a console without a terminal: "^C" on a line of its own.
  void ShowBreak() override;
  void Close() override { Closed = true; }

  // Everything in order: texts as written, "\n" for line ends, and markers
  // "<c FG,BG>", "<progress NAME>", "<spin C>" (a refresh of the progress
  // row, C the spinner last turned), "<beep HZ,MS>".
  std::string Transcript;
  // The texts and line ends alone.
  std::string Text;
  bool Closed = false;

 private:
  void CheckBreak();
  FakeHost& host_;
  bool at_line_start_ = true;
};

class FakeHost : public Host {
 public:
  FakeHost();

  // Files and directories.
  void AddFile(std::string_view dos_path, std::string bytes);
  void AddDirectory(std::string_view dos_path);
  // A device at the path: an output there is written in place.
  void AddDevice(std::string_view dos_path);
  void RemoveFile(std::string_view dos_path);
  bool HasFile(std::string_view dos_path) const;
  // The bytes of a file; empty when there is none.
  std::string FileBytes(std::string_view dos_path) const;

  // Arranged failures.
  void SetOpenError(std::string_view dos_path, int error);
  // Runs `action` whenever the file at `dos_path` is opened or created.
  void OnOpen(std::string_view dos_path, std::function<void()> action);
  // The list at `dos_path` fails its write number `nth` (counting from 1) with `error`.
  void FailListWrite(std::string_view dos_path, int nth, int error);
  // The list at `dos_path` fails its flush with `error`.
  void FailListFlush(std::string_view dos_path, int error);
  // Reads of the byte file at `dos_path` fail with `error`.
  void FailReads(std::string_view dos_path, int error);
  // The close of the record or byte file at `dos_path` fails with `error`.
  void FailClose(std::string_view dos_path, int error);
  // The commit of the list at `dos_path` fails with `error`; the path keeps
  // what it held.
  void FailCommit(std::string_view dos_path, int error);
  // The commit of the list at `dos_path` fails with `error` half way: the
  // earlier file is moved aside (the path is empty) and the new one is not
  // in; Restore puts the earlier one back.
  void FailCommitHalfWay(std::string_view dos_path, int error);
  // Putting back the earlier file of the list at `dos_path` fails with `error`.
  void FailRestore(std::string_view dos_path, int error);
  // The settling of the list at `dos_path` fails with `error`: the sync of
  // its directory (`sync_directory`), or else the removal of its earlier
  // file's second name. The list stays in place.
  void FailSettle(std::string_view dos_path, bool sync_directory, int error);
  // The creation of the list at `dos_path` gives `warning` with the list.
  void WarnOnCreate(std::string_view dos_path, std::string warning);
  // Operation number `nth` of the run (counting from 1, every FileOperation
  // alike) fails with `error`, once. A failed open or creation gives no
  // file; any other failed operation leaves its file as it was.
  void FailOperation(int nth, int error);
  // A break arrives while operation number `nth` is made (it succeeds).
  void BreakAtOperation(int nth) { break_operation_ = nth; }

  // How often a path was opened (any kind).
  int OpenCount(std::string_view dos_path) const;
  // How many file operations have been made so far.
  int OperationCount() const { return operation_count_; }
  // Every file by its key, as it stands.
  const std::map<std::string, std::string>& Files() const { return files_; }

  static std::string Normalise(std::string_view dos_path);

  // Host.
  std::string GetEnvironment(std::string_view name) override;
  CalendarDate Today() override { return TodayDate; }
  LocalDateTime Now() override { return {TodayDate, ClockHour, ClockMinute, ClockSecond}; }
  int UtcOffsetMinutes(const LocalDateTime&) override { return OffsetMinutes; }
  CountryInfo ReadCountryInfo() override { return Country; }
  bool OrdinaryFileExists(std::string_view dos_path) override;
  Opened<RecordFile> OpenRecordFile(std::string_view dos_path, std::size_t record_size) override;
  Opened<ByteFile> OpenByteFile(std::string_view dos_path) override;
  Opened<ListFile> CreateListFile(std::string_view dos_path) override;
  // A site in memory: its files are those whose keys lie under its key,
  // all put in place at its commit (the earlier ones all gone). StartFile
  // counts as CreateList of the file's key, Write as WriteLine, Flush and
  // Commit as FlushList and CommitList of the site's key; the failures
  // arranged for that key hold for it as for a list.
  Opened<SiteDirectory> CreateSiteDirectory(std::string_view dos_path) override;
  // A directory's identity stands for its key, as a file's does.
  SitePlace InspectSitePlace(std::string_view dos_path) override;
  bool DirectoryHolds(const FileIdentity& directory, std::string_view dos_path) override;
  // Notes the key in ReadAheads; the length of the file, 0 without one.
  std::uint64_t ReadAhead(std::string_view dos_path) override;
  // In memory; the key of each is "SCRATCH" and the output's key.
  Opened<ScratchFile> CreateScratchFile(std::string_view beside_dos_path) override;
  // Host paths are the normalised keys under "/fake/"; a directory exists
  // when it was added or holds a file; a file's inode stands for its key.
  std::string HostPathOf(std::string_view dos_path) override;
  bool DirectoryExists(std::string_view dos_path) override;
  FileIdentity IdentifyFile(std::string_view dos_path) override;
  ListTarget ResolveListTarget(std::string_view dos_path) override;
  // Notes the request in LockRequests; another run holds the directory of
  // the first path when LocksHeldElsewhere says so, and every directory's
  // lock is refused with LockRefusal when it is not empty. The host path of
  // a directory is "/fake" and the key of the directory.
  DirectoryLocking LockOutputDirectories(const std::vector<std::string>& dos_paths, LockMode mode,
                                         unsigned wait_seconds) override;
  void Diagnose(std::string_view text) override { Diagnostics.emplace_back(text); }
  void Warn(std::string_view text) override;
  std::size_t WarningCount() override;
  Console& console() override { return Screen; }
  void Wait(unsigned milliseconds) override { Waits.push_back(milliseconds); }
  void CheckBreak() override;

  std::map<std::string, std::string> Environment;
  CalendarDate TodayDate{1996, 3, 5};
  // The time of day of Now(), on TodayDate.
  std::uint8_t ClockHour = 14, ClockMinute = 30, ClockSecond = 17;
  int OffsetMinutes = 0;  // the zone's, east of UTC
  CountryInfo Country{};
  std::vector<unsigned> Waits;
  bool BreakPending = false;
  FakeConsole Screen;
  // Standard error: each diagnostic as given, warnings with "warning: ".
  std::vector<std::string> Diagnostics;
  // The last failure: the key of the file and "error N"; its kind follows
  // the error (2 and 3 not there, 5 denied, any other number other).
  HostFailure Failure;
  // The last failure of the file `key`, which its file and its open give.
  const HostFailure& FailureOf(const std::string& key) const;
  // A byte file's view holds at most this many bytes, so that a test can
  // make every text cross from one view to the next.
  std::size_t ReadViewLimit = SIZE_MAX;
  // The directory of each list whose commit synced its directory, in order
  // ("" for the current one).
  std::vector<std::string> SyncedDirectories;
  // The keys of the files the run said it is about to read, in order.
  std::vector<std::string> ReadAheads;
  std::vector<LockRequest> LockRequests;
  bool LocksHeldElsewhere = false;
  std::string LockRefusal;
  // When set, each operation is noted in OperationLog as it is made.
  bool KeepOperationLog = false;
  // Whether its lists can put bytes back in their place (ListFile::
  // Rewrite), as a file can; false, as a device written in place.
  bool ListsCanRewrite = true;
  std::vector<OperationNote> OperationLog;

 private:
  friend class FakeListFile;
  friend class FakeRecordFile;
  friend class FakeByteFile;
  friend class FakeScratchFile;
  friend class FakeSite;
  // Counts an operation on the file `key`; returns the error it is to fail
  // with, noted as the last failure, or 0.
  int Operate(FileOperation operation, const std::string& key);
  // The error `arranged` holds for `key`, noted as the last failure, or 0.
  int ArrangedError(const std::map<std::string, int>& arranged, const std::string& key);
  // Counts an open of the path, runs its action and returns its key.
  std::string NoteOpen(std::string_view dos_path);
  int OpenError(const std::string& key);
  // Notes the failure `error` of the file `key` and returns it.
  int Failed(const std::string& key, int error);

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> devices_;
  std::map<std::string, int> open_errors_;
  std::map<std::string, std::pair<int, int>> list_write_failures_;
  std::map<std::string, int> list_flush_failures_;
  std::map<std::string, int> read_failures_;
  std::map<std::string, int> close_failures_;
  std::map<std::string, int> commit_failures_;
  std::map<std::string, int> half_way_failures_;
  std::map<std::string, int> restore_failures_;
  std::map<std::string, int> sync_failures_;
  std::map<std::string, int> second_name_failures_;
  std::map<std::string, std::string> create_warnings_;
  int operation_count_ = 0;
  int failing_operation_ = 0;
  int break_operation_ = 0;
  int failing_operation_error_ = 0;
  std::map<std::string, int> open_counts_;
  std::map<std::string, std::function<void()>> open_actions_;
  std::set<std::string> warned_;  // the warnings given, looked up fast
  std::map<std::string, HostFailure> failures_;  // the last failure of each file
};

}  // namespace parvel::testing
