// The host: everything the run needs from the operating system, behind one
// interface. PosixHost is the program's; tests use FakeHost
// (tests/support/fake_host.h), which keeps files in memory.
//
// Every path handed to the host is a DOS text ("C:\RA\FILES.RA",
// ".\CONFIG.RA"); the host maps it onto its own file system. Every failure
// is reported as a DOS error number (dos_error.h); deciding what a failure
// means is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/cache_prefetch.h"
#include "host/dos_error.h"
#include "host/short_copy.h"

namespace parvel {

struct CalendarDate {
  std::uint16_t Year = 1980;  // full year
  std::uint8_t Month = 1;     // 1 to 12
  std::uint8_t Day = 1;       // 1 to 31
};

// A local date and time of the day, as the file base keeps its stamps.
struct LocalDateTime {
  CalendarDate Date;
  std::uint8_t Hour = 0, Minute = 0, Second = 0;
};

// The two fields of the country information that the run uses.
struct CountryInfo {
  std::uint16_t DateFormat = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char DateSeparator = '/';
};

// What kind of failure a failed operation was, for the callers that may
// pass a file over: a file that is not there, one that may not be read (a
// denied permission, or a directory, FIFO or device where a file is
// expected), or anything else (a resource running short, a broken disk).
enum class FailureKind : std::uint8_t { None, NotThere, Denied, Other };

// A failed operation, for the sysop: the host path it concerned and the
// system's reason, in the system's own words. It travels with what it
// spoiled: an open's result, or the file whose call failed.
struct HostFailure {
  std::string Path;
  std::string Reason;
  FailureKind Kind = FailureKind::None;
};

// The file that a path names, links followed. Two paths name the same file
// when both exist with the same device and inode.
struct FileIdentity {
  bool Exists = false;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.Exists && b.Exists && a.Device == b.Device && a.Inode == b.Inode;
}

// What a list created at a path would replace: the file at the end of its
// links, or, when there is none yet, the final name in its directory. A
// device or FIFO is written in place and replaces nothing; so is standard
// output, where a path's text names it ("/dev/stdout", "/dev/fd/1",
// "/proc/self/fd/1"): the list goes to the run's own descriptor 1,
// whatever that is (a pipe, a file opened for appending).
struct ListTarget {
  bool InPlace = false;
  bool StandardOutput = false;
  FileIdentity File;       // the existing file, when there is one
  FileIdentity Directory;  // the directory that holds the final name
  std::string FinalName;   // the last component of the final host path
  std::string HostPath;    // the final host path, for diagnostics
};

// How a run holds the directories of its outputs against other runs: alone
// (a run, which replaces what they hold) or beside other readers (the
// check, which writes nothing).
enum class LockMode { Exclusive, Shared };

// What became of the locks on the directories of a run's outputs.
struct DirectoryLocking {
  // The host path of the directory that another run held past the wait;
  // empty when every lock was taken or refused.
  std::string HeldElsewhere;
  // Each directory whose file system refused a lock, and the reason: the
  // run goes on without that lock.
  std::vector<HostFailure> Refused;
};

// Thrown by the host when a keyboard break (SIGINT, SIGTERM, SIGHUP) is
// noticed; the run ends with exit code 255.
struct KeyboardBreak {};

// A file of fixed-size records, opened for reading.
class RecordFile {
 public:
  virtual ~RecordFile() = default;
  // True while any byte of the file has not been read.
  bool BytesRemain() { return lent_ != lent_end_ || BytesRemainBeyondLent(); }
  // Reads the next record into `out` (record-size bytes). Returns 0, or a DOS
  // error number: 100 when fewer bytes than a record remain. A record that
  // the file has lent (LendRecords) is copied without a call, as a header
  // file of many thousand records asks.
  int ReadRecord(unsigned char* out) {
    if (lent_ != lent_end_) [[likely]] {
      std::memcpy(out, lent_, lent_record_size_);
      lent_ += lent_record_size_;
      return 0;
    }
    return ReadRecordBeyondLent(out);
  }
  // The next record of a type that is its byte image (a struct of one
  // byte array of the record's size), shown where it lies: in the file's
  // buffer while the file lends its records, else read into `room`.
  // `*shown` stays as it is until the next read of the file. Returns 0, or a
  // DOS error number as ReadRecord does. The listing reads a header file's
  // records so: a record copied and read back at once waits for the copy's
  // stores where a field lies across two of them, and the records some way
  // ahead are asked for (PrefetchAhead). The buffer is an array of bytes,
  // in which such a record exists as soon as its bytes do.
  template <class Record>
  int ReadRecordInPlace(Record& room, const Record** shown) {
    static_assert(sizeof(Record) == sizeof(room.Bytes) && alignof(Record) == 1);
    if (lent_ != lent_end_ && lent_record_size_ == sizeof(Record)) [[likely]] {
      PrefetchAhead(lent_, lent_end_, kPrefetchAhead, sizeof(Record));
      *shown = std::launder(reinterpret_cast<const Record*>(lent_));
      lent_ += sizeof(Record);
      return 0;
    }
    *shown = &room;
    return ReadRecord(room.Bytes.data());
  }
  // The file's length in bytes when it was opened.
  virtual std::uint64_t Length() = 0;
  // The file that was opened.
  virtual FileIdentity Identity() = 0;
  // Returns 0 or a DOS error number.
  virtual int Close() = 0;
  // What the last failed call on the file was.
  virtual const HostFailure& Failure() const = 0;

 protected:
  // Lends the `count` whole records of `record_size` bytes at `begin` to
  // ReadRecord, in place of any lent before: each is read from there,
  // LentAt() moving past it. A file that lends nothing, or no record, gets
  // every call through the two below.
  void LendRecords(const unsigned char* begin, std::size_t count, std::size_t record_size) {
    lent_ = begin;
    lent_end_ = begin + count * record_size;
    lent_record_size_ = record_size;
  }
  const unsigned char* LentAt() const { return lent_; }
  // BytesRemain and ReadRecord once the records lent are read.
  virtual bool BytesRemainBeyondLent() = 0;
  virtual int ReadRecordBeyondLent(unsigned char* out) = 0;

 private:
  const unsigned char* lent_ = nullptr;
  const unsigned char* lent_end_ = nullptr;
  std::size_t lent_record_size_ = 0;
};

// A file of bytes, opened for reading, positioned at 32-bit offsets.
class ByteFile {
 public:
  virtual ~ByteFile() = default;
  // Positions the file; an offset beyond the end is no error (reads then
  // return nothing). Returns 0 or a DOS error number.
  virtual int Seek(std::uint32_t offset) = 0;
  // Reads up to `size` bytes without copying them: `*bytes` shows them, in
  // the file's own buffer, until the next call on the file. It holds at
  // least one byte unless the file has ended (it may hold fewer than asked
  // before the end). Returns 0 or a DOS error number.
  virtual int ReadView(std::size_t size, std::span<const unsigned char>* bytes) = 0;
  // Reads up to `size` bytes into `out`, `*got` receiving the count read
  // (fewer than asked only at the end of the file). Returns 0 or a DOS error.
  int Read(unsigned char* out, std::size_t size, std::size_t* got) {
    *got = 0;
    while (*got < size) {
      std::span<const unsigned char> bytes;
      if (int error = ReadView(size - *got, &bytes); error != 0) return error;
      if (bytes.empty()) break;
      std::memcpy(out + *got, bytes.data(), bytes.size());
      *got += bytes.size();
    }
    return 0;
  }
  // The file that was opened.
  virtual FileIdentity Identity() = 0;
  virtual int Close() = 0;
  // What the last failed call on the file was.
  virtual const HostFailure& Failure() const = 0;
};

// An output list: lines of CP437 bytes, each written with CR LF after it.
// Writing may be buffered. The list replaces whatever was at its path only
// when Commit succeeds; a list destroyed without a commit leaves the earlier
// file at its path as it was.
class ListFile {
 public:
  virtual ~ListFile() = default;
  // Writes `line` and CR LF. Returns 0 or a DOS error number. A line that
  // fits the room the list has lent (Lend) is put there without a call, as
  // a list of millions of lines asks; any other goes to PutLine.
  int WriteLine(std::string_view line) {
    const std::size_t size = line.size();
    if (size + 2 <= static_cast<std::size_t>(room_end_ - room_)) [[likely]] {
      CopyShortBytes(room_, line.data(), size);
      room_[size] = '\r';
      room_[size + 1] = '\n';
      room_ += size + 2;
      return 0;
    }
    return PutLine(line);
  }
  // Writes `bytes` as they are, for an output whose lines end otherwise
  // (JSON Lines ends them in LF alone). Returns 0 or a DOS error number.
  virtual int Write(std::string_view bytes) = 0;
  // Flushes, syncs and closes the file. Returns 0 or a DOS error number.
  virtual int Flush() = 0;
  // Puts the flushed file in place of the path. The earlier file at the
  // path is kept aside until Settle, so that Restore can put it back.
  // Returns 0 or a DOS error.
  virtual int Commit() = 0;
  // Undoes a Commit, or what a failed Commit changed: the earlier file is
  // back at the path, or, where there was none, the path is gone again.
  // Nothing to undo is no failure. Returns 0 or a DOS error.
  virtual int Restore() = 0;
  // Ends a commit: the earlier file kept aside goes and, with
  // `sync_directory`, the directory of the path is synced so that the new
  // name lasts. Returns 0 or the DOS error of what failed: without
  // `sync_directory`, the removal of the earlier file's second name; with
  // it, the sync (the second name is gone by then). The list is in place
  // whatever it returns.
  virtual int Settle(bool sync_directory) = 0;
  // What the last failed call on the list was.
  virtual const HostFailure& Failure() const = 0;
  // False for a file that keeps nothing of what it is given (the check's):
  // what would only go into it need not be made.
  virtual bool KeepsBytes() const { return true; }
  // Whether bytes the list has taken can be put again in their place
  // (Rewrite): a file that replaces its path can, a device or a pipe
  // written in place cannot.
  virtual bool CanRewrite() const { return false; }
  // The bytes the list has taken so far, line ends included.
  virtual std::uint64_t Taken() const { return 0; }
  // Puts `bytes` over as many bytes taken at `offset`, every one of them
  // taken before; written or not yet, they are the list's again. Returns
  // 0 or a DOS error number.
  virtual int Rewrite(std::uint64_t offset, std::string_view bytes) {
    (void)offset;
    (void)bytes;
    return dos::kGeneralFailure;
  }

 protected:
  // Lends [begin, end) to WriteLine, in place of any room lent before:
  // each line that fits is appended at RoomAt(), which moves on past it,
  // and the list takes the bytes before RoomAt() as its own. A list that
  // lends nothing, or an empty room, gets every line through PutLine.
  void Lend(char* begin, char* end) {
    room_ = begin;
    room_end_ = end;
  }
  char* RoomAt() const { return room_; }
  // Writes a line that the room cannot take, as WriteLine says.
  virtual int PutLine(std::string_view line) = 0;

 private:
  char* room_ = nullptr;
  char* room_end_ = nullptr;
};

// What copying the bytes of a scratch file into a list did.
struct ScratchCopy {
  std::size_t Bytes = 0;    // copied
  int Error = 0;            // 0 or a DOS error number
  bool ListFailed = false;  // the error is the list's (its Failure()), else the scratch file's
};

// A file of the run's own, written and then copied into a list in the same
// run (the body of the web page, which follows its table of contents), or
// read back by the run (the sorted runs of the web site's new files). It
// has no name, or loses it at once, so it is never left behind; it goes
// when it is destroyed.
class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  // Appends `bytes`; writing may be buffered. Returns 0 or a DOS error.
  virtual int Write(std::string_view bytes) = 0;
  // Ends the writing and goes back to the first byte. Returns 0 or a DOS error.
  virtual int Rewind() = 0;
  // Appends the next bytes, at most `most`, to `list` after the lines
  // written to it so far, as they are: their line ends are those written
  // here, and none is added. Fewer than `most` are copied only at the end
  // of the file or on a failure. The host copies in the system where it
  // can, so that the bytes never pass through the run. `list` is a list
  // of the same host.
  virtual ScratchCopy CopyTo(ListFile& list, std::size_t most) = 0;
  // Appends the next bytes, at most `most`, to `out`; fewer only at the
  // end of the file or on a failure. Returns 0 or a DOS error number.
  virtual int Read(std::size_t most, std::string& out) = 0;
  // What the last failed call on the file was.
  virtual const HostFailure& Failure() const = 0;
};

// A web site: a directory of files written beside the one at its path and
// put in its place whole. Files are written one after another into the new
// directory; nothing of it is seen at the path before Commit, and a site
// destroyed without a commit leaves the earlier directory as it was and
// removes the new one. Flush, Commit, Restore, Settle and Failure mean what
// they mean for a ListFile.
class SiteDirectory {
 public:
  virtual ~SiteDirectory() = default;
  // Ends the file written until now and begins the file `name` (a plain
  // name, no "/") in the new directory. Returns 0 or a DOS error number.
  virtual int StartFile(std::string_view name) = 0;
  // Appends `bytes` to the file begun last; writing may be buffered.
  // Returns 0 or a DOS error number.
  virtual int Write(std::string_view bytes) = 0;
  // Ends the last file and syncs the new directory with every file in it.
  virtual int Flush() = 0;
  // Puts the new directory in place of the path; the earlier one is kept
  // aside until Settle.
  virtual int Commit() = 0;
  virtual int Restore() = 0;
  // Removes the earlier directory kept aside, all of it (without
  // `sync_directory`), or syncs the directory that holds the path.
  virtual int Settle(bool sync_directory) = 0;
  virtual const HostFailure& Failure() const = 0;
};

// The name of the file that marks a directory as a site a run wrote: only
// such a directory, an empty one, or none at all is ever replaced by one.
inline constexpr std::string_view kSiteMarkName = ".parvel-site";

// What is at the path of a site now, links followed.
struct SitePlace {
  bool Exists = false;     // something is at the path
  bool Directory = false;  // a directory
  bool Empty = false;      // a directory without entries
  bool Marked = false;     // a directory that holds the site mark
  FileIdentity Identity;   // of the directory
  FileIdentity Parent;     // of the directory that holds it
  std::string HostPath;    // for diagnostics
};

// The console: standard output. Texts are CP437 bytes; the console converts
// them for the host's terminal. Every output operation first checks for a
// pending keyboard break and throws KeyboardBreak when there is one; a
// break is thrown once, so the run can still write "^C" afterwards.
class Console {
 public:
  virtual ~Console() = default;
  // PC colours: foreground 0-15, background 0-7.
  virtual void SetTextColours(std::uint8_t foreground, std::uint8_t background) = 0;
  // Text written by the program itself (banner, messages).
  virtual void Write(std::string_view cp437) = 0;
  // Text taken from BBS files (area names): control bytes are never written raw.
  virtual void WriteBbsText(std::string_view cp437) = 0;
  virtual void WriteLineEnd() = 0;
  virtual void Flush() = 0;
  // The progress row of an area: on a terminal, move to column 2, light blue
  // "Processing   " and the name, clear to the end of the row, then light red.
  // Without a terminal, one line "Processing   <name>".
  virtual void ShowProgress(std::string_view area_name) = 0;
  // The spinner character at column 13 of the progress row, turned for
  // every record: only kept, without a call, and shown by whatever draws
  // the row next (RefreshProgress, or any other output on a terminal).
  // Without a terminal nothing shows.
  void TurnSpinner(char spinner) {
    spinner_ = spinner;
    spinner_turned_ = true;
  }
  // Polled while listing: notices a pending break, as every output does,
  // and on a terminal draws the progress row when a refresh is due (at
  // most every ~50 ms) and there is something new to show.
  virtual void RefreshProgress() = 0;
  // Sounds the beep (BEL on a terminal) and waits its duration.
  virtual void Beep(std::uint16_t hertz, std::uint16_t milliseconds) = 0;
  // Starts a new row unless the cursor is at the start of one.
  virtual void EnsureLineStart() = 0;
  // Shows a keyboard break: "^C" on a line of its own, or only the line end
  // where the terminal has echoed "^C" itself.
  virtual void ShowBreak() = 0;
  // End of the run: flush and, on a terminal, reset the attributes.
  virtual void Close() = 0;

 protected:
  // The spinner as last turned (0 before the first record).
  char Spinner() const { return spinner_; }
  // Whether the spinner has turned since the last TakeSpinnerTurn, which
  // says it and starts the next wait for a turn.
  bool SpinnerTurned() const { return spinner_turned_; }
  bool TakeSpinnerTurn() { return std::exchange(spinner_turned_, false); }

 private:
  char spinner_ = 0;
  bool spinner_turned_ = false;
};

template <class FileType>
struct Opened {
  std::unique_ptr<FileType> File;  // null when the open failed
  int Error = 0;                   // the DOS error number of a failed open
  HostFailure Failure;             // what failed, when it failed
  // What the sysop should hear of a file that was opened (a list on a
  // file system that keeps no permission bits), for a warning; empty
  // when there is nothing.
  std::string Warning;
};

class Host {
 public:
  virtual ~Host() = default;

  // The value of an environment variable, empty when it is not set.
  virtual std::string GetEnvironment(std::string_view name) = 0;
  // Today's local calendar date.
  virtual CalendarDate Today() = 0;
  // The local date and time of the clock, for what carries the time of the
  // run (the compressed lists).
  virtual LocalDateTime Now() = 0;
  // Minutes east of UTC of the host's zone at the local time `when` (summer
  // time counted), for the dates of the web site's feed.
  virtual int UtcOffsetMinutes(const LocalDateTime& when) = 0;
  // The locale's date order and separator.
  virtual CountryInfo ReadCountryInfo() = 0;

  // True when an ordinary file (not a directory) exists at the path.
  virtual bool OrdinaryFileExists(std::string_view dos_path) = 0;
  virtual Opened<RecordFile> OpenRecordFile(std::string_view dos_path,
                                            std::size_t record_size) = 0;
  virtual Opened<ByteFile> OpenByteFile(std::string_view dos_path) = 0;
  virtual Opened<ListFile> CreateListFile(std::string_view dos_path) = 0;
  // A hint that the file at the path is about to be read: the host may
  // start reading it into memory, so that the read does not wait on the
  // disk. Returns the file's length when the hint was given, 0 otherwise
  // (no such file, no regular file, a host without the means). It never
  // fails and changes nothing a run can see.
  virtual std::uint64_t ReadAhead(std::string_view dos_path) = 0;
  // A scratch file on the file system of the output at `beside_dos_path`
  // (where that output goes to a device, in the system's directory for
  // temporary files).
  virtual Opened<ScratchFile> CreateScratchFile(std::string_view beside_dos_path) = 0;

  // The new site at `dos_path`, written beside the directory there.
  virtual Opened<SiteDirectory> CreateSiteDirectory(std::string_view dos_path) = 0;
  virtual SitePlace InspectSitePlace(std::string_view dos_path) = 0;
  // True when `directory` is the file at `dos_path` or a directory above
  // it, links followed (where nothing is at the path, above the directory
  // that would hold it).
  virtual bool DirectoryHolds(const FileIdentity& directory, std::string_view dos_path) = 0;

  // For the checks before the lists are created and for diagnostics.
  // The host path of a DOS text, made absolute; empty when its drive has no
  // directory.
  virtual std::string HostPathOf(std::string_view dos_path) = 0;
  virtual bool DirectoryExists(std::string_view dos_path) = 0;
  virtual FileIdentity IdentifyFile(std::string_view dos_path) = 0;
  virtual ListTarget ResolveListTarget(std::string_view dos_path) = 0;
  // Keeps other runs away from the outputs at `dos_paths`, each of which
  // will be replaced, until the host goes: locks the directory that holds
  // each path as written (its last component not followed) and the one that
  // holds its final target (links followed), each directory once, in the
  // order of (device, inode), so that two runs never wait for each other.
  // Waits at most `wait_seconds` for another run that holds one, and says
  // what it waits for where standard error is a terminal; a break ends the
  // wait (KeyboardBreak). A path whose directory is not there is passed
  // over: creating the output says what is wrong.
  virtual DirectoryLocking LockOutputDirectories(const std::vector<std::string>& dos_paths,
                                                 LockMode mode, unsigned wait_seconds) = 0;

  // Standard error: one line "parvel: " and `text`, on a row of its own.
  virtual void Diagnose(std::string_view text) = 0;
  // One line "parvel: warning: " and `text`; a text already given is not
  // repeated.
  virtual void Warn(std::string_view text) = 0;
  // How many warnings were given, each text once.
  virtual std::size_t WarningCount() = 0;

  virtual Console& console() = 0;
  virtual void Wait(unsigned milliseconds) = 0;
  // Throws KeyboardBreak when a break is pending (once per break).
  virtual void CheckBreak() = 0;
};

}  // namespace parvel
