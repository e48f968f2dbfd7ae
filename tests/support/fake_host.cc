/*
 * Stands in for the host in memory: a map from normalised path to bytes is the disk, and the
 * console records what it is shown. Readers work on a copy of the bytes taken at opening, while
 * lists and sites gather their output privately and change the map at Commit, which Restore can
 * undo. Steps that pass through Operate are numbered there and may fail or set a break; failures
 * arranged for a path come after that. Failed keeps the details under the file's key, where the
 * file objects look them up. These objects refer to the host, so it must outlive them.
 */
#include "support/fake_host.h"

#include <algorithm>
#include <cstring>

#include "host/ascii_case.h"
#include "host/dos_error.h"

namespace parvel::testing {

// --- Console ---

void FakeConsole::CheckBreak() { host_.CheckBreak(); }

// The break check comes first, so a pending break throws before the call leaves a mark in
// Transcript. Colours 7 on 0 are recorded as "<c 7,0>".
void FakeConsole::SetTextColours(std::uint8_t foreground, std::uint8_t background) {
  CheckBreak();
  Transcript += "<c " + std::to_string(foreground) + "," + std::to_string(background) + ">";
}

// Transcript holds the text mixed with the markers of other calls, Text the words alone. An empty
// write leaves at_line_start_ as it was, so a following EnsureLineStart adds no needless line end.
void FakeConsole::Write(std::string_view cp437) {
  CheckBreak();
  Transcript.append(cp437);
  Text.append(cp437);
  if (!cp437.empty()) at_line_start_ = false;
}

void FakeConsole::WriteBbsText(std::string_view cp437) { Write(cp437); }

void FakeConsole::WriteLineEnd() {
  CheckBreak();
  Transcript += "\n";
  Text += "\n";
  at_line_start_ = true;
}

// The marker goes to Transcript but not to Text, and at_line_start_ stays as it is: progress does
// not count as text on the line.
void FakeConsole::ShowProgress(std::string_view area_name) {
  CheckBreak();
  Transcript += "<progress ";
  Transcript.append(area_name);
  Transcript += ">";
}

void FakeConsole::RefreshProgress() {
  CheckBreak();
  Transcript += "<spin ";
  // A zero spinner is recorded as "<spin >"; pushing it would put a NUL byte into the transcript.
  if (Spinner() != 0) Transcript.push_back(Spinner());
  Transcript += ">";
}

void FakeConsole::Beep(std::uint16_t hertz, std::uint16_t milliseconds) {
  CheckBreak();
  Transcript += "<beep " + std::to_string(hertz) + "," + std::to_string(milliseconds) + ">";
}

void FakeConsole::EnsureLineStart() {
  if (!at_line_start_) WriteLineEnd();
}

// Puts "^C" on a line of its own: after "abc" the transcript goes on with "\n^C\n", at a line
// start with "^C\n". Its writes check for a break too, which is why CheckBreak clears the flag
// before it throws.
void FakeConsole::ShowBreak() {
  EnsureLineStart();
  Write("^C");
  WriteLineEnd();
}

// --- Files ---

std::string_view OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::OpenRecordFile: return "OpenRecordFile";
    case FileOperation::OpenByteFile: return "OpenByteFile";
    case FileOperation::ReadRecord: return "ReadRecord";
    case FileOperation::ReadBytes: return "ReadBytes";
    case FileOperation::Seek: return "Seek";
    case FileOperation::Close: return "Close";
    case FileOperation::CreateList: return "CreateList";
    case FileOperation::WriteLine: return "WriteLine";
    case FileOperation::FlushList: return "FlushList";
    case FileOperation::CommitList: return "CommitList";
    case FileOperation::CreateScratch: return "CreateScratch";
    case FileOperation::WriteScratch: return "WriteScratch";
    case FileOperation::ReadScratch: return "ReadScratch";
  }
  return "?";
}

namespace {

// The identity follows from the key, so two spellings of a path that normalise alike are the same
// file. The middle number keeps the kinds apart: 1 for a file, 2 for the directory a file lies in,
// 3 for a site's directory.
FileIdentity IdentityOfKey(const std::string& key) {
  return {true, 1, std::hash<std::string>{}(key)};
}

// The key of a site's directory: no "\\" at its end, "" for the current one.
std::string SiteKeyOf(std::string_view dos_path) {
  std::string key = FakeHost::Normalise(dos_path);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  // "./" is already empty here, because Normalise drops a leading ".\"; a bare "." passes through
  // it and is cleared by hand, so both give the same key.
  if (key == ".") key.clear();
  return key;
}

FileIdentity IdentityOfDirectoryKey(const std::string& key) {
  return {true, 3, std::hash<std::string>{}(key)};
}

}  // namespace

// Reads whole records from a copy of the bytes, so a list committed over the same path does not
// change what an open file still returns.
class FakeRecordFile : public RecordFile {
 public:
  // Members are set in the order of their declaration, so key_ is filled before bytes_ looks it
  // up. Declaring bytes_ above key_ would look up a string not yet constructed.
  FakeRecordFile(FakeHost& host, std::string key, std::size_t record_size)
      : host_(host), key_(std::move(key)), bytes_(host.files_[key_]), record_size_(record_size) {}
  // Lends no record: each read is an operation of its own, which may fail.
  bool BytesRemainBeyondLent() override { return position_ < bytes_.size(); }
  int ReadRecordBeyondLent(unsigned char* out) override {
    if (int error = host_.Operate(FileOperation::ReadRecord, key_); error != 0) return error;
    // A rest shorter than a record is used up without reaching `out`. With 250 bytes and records
    // of 100, the third call returns kShortRead and moves to 250, after which no bytes remain.
    if (bytes_.size() - position_ < record_size_) {
      position_ = bytes_.size();
      return dos::kShortRead;
    }
    std::memcpy(out, bytes_.data() + position_, record_size_);
    position_ += record_size_;
    return dos::kOk;
  }
  std::uint64_t Length() override { return bytes_.size(); }
  FileIdentity Identity() override { return IdentityOfKey(key_); }
  int Close() override {
    // Closing can fail in two ways: as the numbered operation, or by the error arranged for this
    // path.
    if (int error = host_.Operate(FileOperation::Close, key_); error != 0) return error;
    return host_.ArrangedError(host_.close_failures_, key_);
  }

  const HostFailure& Failure() const override { return host_.FailureOf(key_); }

 private:
  FakeHost& host_;
  std::string key_;
  std::string bytes_;
  std::size_t record_size_;
  std::size_t position_ = 0;
};

class FakeByteFile : public ByteFile {
 public:
  FakeByteFile(FakeHost& host, std::string key)
      : host_(host), key_(std::move(key)), bytes_(host.files_[key_]) {}
  // An offset beyond the end is accepted; ReadView then gives no bytes and no error.
  int Seek(std::uint32_t offset) override {
    if (int error = host_.Operate(FileOperation::Seek, key_); error != 0) return error;
    position_ = offset;
    return dos::kOk;
  }
  // Lends a view into bytes_, which stays valid as long as this object. It may hold fewer bytes
  // than asked for: of 100 wanted with 40 left and a ReadViewLimit of 16, the caller gets 16 and
  // has to ask again.
  int ReadView(std::size_t size, std::span<const unsigned char>* bytes) override {
    *bytes = {};
    if (int error = host_.Operate(FileOperation::ReadBytes, key_); error != 0) return error;
    if (int error = host_.ArrangedError(host_.read_failures_, key_); error != 0) return error;
    // Has to come before the subtraction below, which would wrap round to a huge count after a
    // Seek past the end.
    if (position_ >= bytes_.size()) return dos::kOk;
    const std::size_t got = std::min({size, bytes_.size() - position_, host_.ReadViewLimit});
    *bytes = {reinterpret_cast<const unsigned char*>(bytes_.data()) + position_, got};
    position_ += got;
    return dos::kOk;
  }
  FileIdentity Identity() override { return IdentityOfKey(key_); }
  int Close() override {
    if (int error = host_.Operate(FileOperation::Close, key_); error != 0) return error;
    return host_.ArrangedError(host_.close_failures_, key_);
  }

  const HostFailure& Failure() const override { return host_.FailureOf(key_); }

 private:
  FakeHost& host_;
  std::string key_;
  std::string bytes_;
  std::size_t position_ = 0;
};

// Collects a list in buffer_ while the path keeps its earlier bytes. had_earlier_, earlier_ and
// committed_ hold what Restore needs to put the path back.
class FakeListFile : public ListFile {
 public:
  FakeListFile(FakeHost& host, std::string key) : host_(host), key_(std::move(key)) {}
  // Lends no room: each line is an operation of its own, which may fail.
  int PutLine(std::string_view line) override {
    // Text and line end count as one write. The CR LF follows only when the text was taken, so a
    // failed line leaves buffer_ unchanged.
    if (int error = Append(line); error != 0) return error;
    buffer_ += "\r\n";
    return dos::kOk;
  }
  int Write(std::string_view bytes) override { return Append(bytes); }
  bool CanRewrite() const override { return host_.ListsCanRewrite; }
  std::uint64_t Taken() const override { return buffer_.size(); }
  // Puts bytes back in their place: one write, which may fail as a line's.
  int Rewrite(std::uint64_t offset, std::string_view bytes) override {
    // The offset is checked before it is subtracted, so the difference cannot wrap. With 10 bytes
    // taken, offset 8 allows 2 bytes; 3 are refused, and the refusal uses up no operation number.
    if (!host_.ListsCanRewrite || offset > buffer_.size() ||
        bytes.size() > buffer_.size() - offset) {
      return dos::kGeneralFailure;
    }
    // Counts as an operation but not in writes_, so the write number given to FailListWrite refers
    // to appends alone.
    if (int error = host_.Operate(FileOperation::WriteLine, key_); error != 0) return error;
    buffer_.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    return dos::kOk;
  }
  // Appends `bytes` as they are: one write, which may fail as a line's.
  int Append(std::string_view bytes) {
    if (int error = host_.Operate(FileOperation::WriteLine, key_); error != 0) return error;
    ++writes_;
    auto failure = host_.list_write_failures_.find(key_);
    // Equality makes the failure strike once: with the number 2, the second append of this list
    // object fails and the third goes through. An append already refused by Operate is not
    // counted.
    if (failure != host_.list_write_failures_.end() && failure->second.first == writes_) {
      return host_.Failed(key_, failure->second.second);
    }
    buffer_.append(bytes);
    return dos::kOk;
  }
  int Flush() override {
    if (int error = host_.Operate(FileOperation::FlushList, key_); error != 0) return error;
    return host_.ArrangedError(host_.list_flush_failures_, key_);
  }
  // Like a rename: whatever may fail, an allocation included, happens
  // before the path changes. The list stays open, so a test can commit
  // what it has written so far and go on.
  int Commit() override {
    if (int error = host_.Operate(FileOperation::CommitList, key_); error != 0) return error;
    if (int error = host_.ArrangedError(host_.commit_failures_, key_); error != 0) return error;
    // Copied, not moved, because buffer_ must keep its bytes for the writes and commits that may
    // follow.
    std::string committed = buffer_;
    auto earlier = host_.files_.find(key_);
    const bool had_earlier = earlier != host_.files_.end();
    std::string earlier_bytes = had_earlier ? earlier->second : std::string();
    if (int error = host_.ArrangedError(host_.half_way_failures_, key_); error != 0) {
      // The earlier file moved aside, the new one not in: the path is empty.
      if (had_earlier) host_.files_.erase(earlier);
      had_earlier_ = had_earlier;
      earlier_ = std::move(earlier_bytes);
      // Set although the commit fails: otherwise Restore would return at once and the earlier file
      // would stay gone.
      committed_ = true;
      return error;
    }
    // When the key is already there, try_emplace leaves its argument unmoved, so `committed` still
    // holds the bytes for the assignment on the next line.
    auto [entry, added] = host_.files_.try_emplace(key_, std::move(committed));
    if (!added) entry->second = std::move(committed);
    // A second commit replaces what is remembered here, so Restore goes back one commit and not to
    // the file found at the start.
    had_earlier_ = had_earlier;
    earlier_ = std::move(earlier_bytes);
    committed_ = true;
    return dos::kOk;
  }
  // A failed commit changed nothing, so there is nothing to undo.
  int Restore() override {
    if (!committed_) return dos::kOk;
    // On an error committed_ stays set, so the restore is still due and can be asked for again.
    if (int error = host_.ArrangedError(host_.restore_failures_, key_); error != 0) return error;
    committed_ = false;
    if (had_earlier_) {
      host_.files_[key_] = earlier_;
    } else {
      // With no file there before, the path is removed; storing the empty earlier_ would leave an
      // empty file behind.
      host_.files_.erase(key_);
    }
    return dos::kOk;
  }
  // One call stands for two steps, each with its own arranged failures: syncing the directory, or
  // else dealing with the second name. Neither passes through Operate, so they shift no operation
  // numbers.
  int Settle(bool sync_directory) override {
    if (int error = host_.ArrangedError(
            sync_directory ? host_.sync_failures_ : host_.second_name_failures_, key_);
        error != 0) {
      return error;
    }
    if (sync_directory) {
      // "LISTS\ALL.LST" is noted as "LISTS", a bare "ALL.LST" as the empty name.
      const std::size_t slash = key_.find_last_of('\\');
      host_.SyncedDirectories.push_back(slash == std::string::npos ? "" : key_.substr(0, slash));
    }
    return dos::kOk;
  }

  const HostFailure& Failure() const override { return host_.FailureOf(key_); }

 private:
  FakeHost& host_;
  std::string key_;
  std::string buffer_;
  std::string earlier_;
  bool had_earlier_ = false;
  bool committed_ = false;
  int writes_ = 0;
};

// Gathers a directory's files under their full host keys, then exchanges them at Commit for all
// that the host holds beneath the site's key. Old files the new site does not write are therefore
// gone after a commit, and Restore brings them back.
class FakeSite : public SiteDirectory {
 public:
  FakeSite(FakeHost& host, std::string key) : host_(host), key_(std::move(key)) {}
  int StartFile(std::string_view name) override {
    // In the site "WWW" the name "index.html" becomes "WWW\INDEX.HTML"; Write appends to this file
    // until the next StartFile.
    current_ = (key_.empty() ? "" : key_ + "\\") + FakeHost::Normalise(name);
    if (int error = host_.Operate(FileOperation::CreateList, current_); error != 0) return error;
    // The lookup creates the entry, so a file that is started but not written to still exists,
    // empty. Starting a name again discards its earlier bytes.
    files_[current_].clear();
    return dos::kOk;
  }
  int Write(std::string_view bytes) override {
    if (int error = host_.Operate(FileOperation::WriteLine, key_); error != 0) return error;
    if (current_.empty()) return dos::kGeneralFailure;
    files_[current_].append(bytes);
    return dos::kOk;
  }
  int Flush() override {
    if (int error = host_.Operate(FileOperation::FlushList, key_); error != 0) return error;
    return host_.ArrangedError(host_.list_flush_failures_, key_);
  }
  int Commit() override {
    // A repeated commit does nothing, unlike that of a list. Running it again would take the new
    // site for the earlier one and lose what Restore needs.
    if (committed_) return dos::kOk;
    if (int error = host_.Operate(FileOperation::CommitList, key_); error != 0) return error;
    if (int error = host_.ArrangedError(host_.commit_failures_, key_); error != 0) return error;
    // Like a rename: every allocation is made before the host's files change.
    std::map<std::string, std::string> earlier;
    std::map<std::string, std::string> placed = Replaced(files_, &earlier);
    host_.files_.swap(placed);
    earlier_.swap(earlier);
    committed_ = true;
    return dos::kOk;
  }
  int Restore() override {
    if (!committed_) return dos::kOk;
    if (int error = host_.ArrangedError(host_.restore_failures_, key_); error != 0) return error;
    // The same exchange backwards: the earlier files come in and the site's own drop out. Files
    // outside the site are taken from the host as it is now, so changes made there since the
    // commit survive.
    std::map<std::string, std::string> back = Replaced(earlier_, nullptr);
    host_.files_.swap(back);
    committed_ = false;
    return dos::kOk;
  }
  int Settle(bool sync_directory) override {
    if (int error = host_.ArrangedError(
            sync_directory ? host_.sync_failures_ : host_.second_name_failures_, key_);
        error != 0) {
      return error;
    }
    if (sync_directory) {
      const std::size_t slash = key_.find_last_of('\\');
      host_.SyncedDirectories.push_back(slash == std::string::npos ? "" : key_.substr(0, slash));
    }
    return dos::kOk;
  }
  const HostFailure& Failure() const override { return host_.FailureOf(key_); }

 private:
  // The host's files with those under the site's key (into `*taken`) in
  // place of `site`.
  std::map<std::string, std::string> Replaced(const std::map<std::string, std::string>& site,
                                              std::map<std::string, std::string>* taken) const {
    std::map<std::string, std::string> files = site;
    // The closing backslash keeps neighbours out: for "WWW", "WWW\OLD.HTM" is in the site and
    // "WWW2\A.HTM" is not. For the current directory the prefix is empty and matches all files of
    // the host.
    const std::string prefix = key_.empty() ? "" : key_ + "\\";
    for (const auto& [key, bytes] : host_.files_) {
      const bool in_site = key.compare(0, prefix.size(), prefix) == 0;
      if (!in_site) {
        files.emplace(key, bytes);
      } else if (taken != nullptr) {
        taken->emplace(key, bytes);
      }
    }
    return files;
  }

  FakeHost& host_;
  std::string key_;
  std::string current_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> earlier_;
  bool committed_ = false;
};

// Writes append at the end while position_ marks how far Read and CopyTo have come. The bytes live
// in this object and do not appear among the host's files.
class FakeScratchFile : public ScratchFile {
 public:
  FakeScratchFile(FakeHost& host, std::string key) : host_(host), key_(std::move(key)) {}
  int Write(std::string_view bytes) override {
    if (int error = host_.Operate(FileOperation::WriteScratch, key_); error != 0) return error;
    bytes_.append(bytes);
    return dos::kOk;
  }
  // Is logged and numbered as a WriteScratch, so an arranged operation failure can strike here as
  // well.
  int Rewind() override {
    if (int error = host_.Operate(FileOperation::WriteScratch, key_); error != 0) return error;
    position_ = 0;
    return dos::kOk;
  }
  // A read of the scratch file, then a write of the list, each of which
  // may fail.
  ScratchCopy CopyTo(ListFile& list, std::size_t most) override {
    if (int error = host_.Operate(FileOperation::ReadScratch, key_); error != 0) {
      return {0, error, false};
    }
    const std::string_view bytes =
        std::string_view(bytes_).substr(position_, std::min(most, bytes_.size() - position_));
    // Zero bytes without an error tell the caller that the end is reached; the list sees no write.
    // In the results with an error, the last field is true when the list's side failed and false
    // when the scratch file's read did.
    if (bytes.empty()) return {};
    // Append belongs to the fake list and not to the interface, hence the cast.
    auto* fake = dynamic_cast<FakeListFile*>(&list);
    if (fake == nullptr) return {0, dos::kGeneralFailure, true};  // a list of another host
    if (int error = fake->Append(bytes); error != 0) return {0, error, true};
    // Moves on only after the list took the bytes, so a copy tried again after a failure starts
    // with the same ones.
    position_ += bytes.size();
    return {bytes.size(), 0, false};
  }

  // Adds to what `out` already holds; at the end it adds nothing and still returns kOk.
  int Read(std::size_t most, std::string& out) override {
    if (int error = host_.Operate(FileOperation::ReadScratch, key_); error != 0) return error;
    const std::size_t count = std::min(most, bytes_.size() - position_);
    out.append(bytes_, position_, count);
    position_ += count;
    return dos::kOk;
  }

  const HostFailure& Failure() const override { return host_.FailureOf(key_); }

 private:
  FakeHost& host_;
  std::string key_;
  std::string bytes_;
  std::size_t position_ = 0;
};

FakeHost::FakeHost() : Screen(*this) {}

// Gives the key under which a path is kept: "./lists/./all.lst" becomes "LISTS\ALL.LST". A ".."
// stays as written, so such a path is a different key from the one it would lead to.
std::string FakeHost::Normalise(std::string_view dos_path) {
  std::string key;
  for (char c : dos_path) {
    if (c == '/') c = '\\';
    key.push_back(AsciiUpper(c));
  }
  while (key.rfind(".\\", 0) == 0) key.erase(0, 2);
  // Erases "\." and leaves the second backslash, so the search finds overlapping cases too:
  // "A\.\.\B" turns into "A\.\B" and then "A\B".
  for (std::size_t at; (at = key.find("\\.\\")) != std::string::npos;) key.erase(at, 2);
  return key;
}

void FakeHost::AddFile(std::string_view dos_path, std::string bytes) {
  files_[Normalise(dos_path)] = std::move(bytes);
}
void FakeHost::AddDirectory(std::string_view dos_path) { directories_.insert(Normalise(dos_path)); }
void FakeHost::AddDevice(std::string_view dos_path) { devices_.insert(Normalise(dos_path)); }
void FakeHost::RemoveFile(std::string_view dos_path) { files_.erase(Normalise(dos_path)); }
bool FakeHost::HasFile(std::string_view dos_path) const {
  return files_.count(Normalise(dos_path)) != 0;
}
// A missing file and an empty one both give an empty string; HasFile tells them apart.
std::string FakeHost::FileBytes(std::string_view dos_path) const {
  auto found = files_.find(Normalise(dos_path));
  return found == files_.end() ? std::string() : found->second;
}

// Comes before what the host holds: the path fails with this error whether or not a file is there,
// on each opening while the error is arranged.
void FakeHost::SetOpenError(std::string_view dos_path, int error) {
  open_errors_[Normalise(dos_path)] = error;
}
void FakeHost::OnOpen(std::string_view dos_path, std::function<void()> action) {
  open_actions_[Normalise(dos_path)] = std::move(action);
}
void FakeHost::FailListWrite(std::string_view dos_path, int nth, int error) {
  list_write_failures_[Normalise(dos_path)] = {nth, error};
}
void FakeHost::FailListFlush(std::string_view dos_path, int error) {
  list_flush_failures_[Normalise(dos_path)] = error;
}
void FakeHost::FailReads(std::string_view dos_path, int error) {
  read_failures_[Normalise(dos_path)] = error;
}
void FakeHost::FailClose(std::string_view dos_path, int error) {
  close_failures_[Normalise(dos_path)] = error;
}
// Strikes after the earlier file has left its path, where FailCommit strikes before any change.
// Lists consult it, sites do not.
void FakeHost::FailCommitHalfWay(std::string_view dos_path, int error) {
  half_way_failures_[Normalise(dos_path)] = error;
}

void FakeHost::FailRestore(std::string_view dos_path, int error) {
  restore_failures_[Normalise(dos_path)] = error;
}

void FakeHost::FailSettle(std::string_view dos_path, bool sync_directory, int error) {
  (sync_directory ? sync_failures_ : second_name_failures_)[Normalise(dos_path)] = error;
}

void FakeHost::WarnOnCreate(std::string_view dos_path, std::string warning) {
  create_warnings_[Normalise(dos_path)] = std::move(warning);
}

void FakeHost::FailCommit(std::string_view dos_path, int error) {
  commit_failures_[Normalise(dos_path)] = error;
}
// The number runs over the operations on all paths together, and one failure can be arranged at a
// time: a second call replaces the first.
void FakeHost::FailOperation(int nth, int error) {
  failing_operation_ = nth;
  failing_operation_error_ = error;
}
int FakeHost::OpenCount(std::string_view dos_path) const {
  auto found = open_counts_.find(Normalise(dos_path));
  return found == open_counts_.end() ? 0 : found->second;
}

std::string FakeHost::GetEnvironment(std::string_view name) {
  auto found = Environment.find(std::string(name));
  return found == Environment.end() ? std::string() : found->second;
}

bool FakeHost::OrdinaryFileExists(std::string_view dos_path) {
  return files_.count(Normalise(dos_path)) != 0;
}

// The action runs before the opening looks at files or arranged errors, so what it adds, removes
// or arranges already holds for this same opening. Attempts that fail later are counted too.
std::string FakeHost::NoteOpen(std::string_view dos_path) {
  std::string key = Normalise(dos_path);
  ++open_counts_[key];
  if (auto action = open_actions_.find(key); action != open_actions_.end()) action->second();
  return key;
}

// Keeps the failure twice, as the host's latest and under its key, and hands the error back so
// that a caller can record and return it in one expression.
int FakeHost::Failed(const std::string& key, int error) {
  const FailureKind kind = error == dos::kFileNotFound || error == dos::kPathNotFound
                               ? FailureKind::NotThere
                           : error == dos::kAccessDenied ? FailureKind::Denied
                                                         : FailureKind::Other;
  Failure = {"/fake/" + key, "error " + std::to_string(error), kind};
  failures_[key] = Failure;
  return error;
}

const HostFailure& FakeHost::FailureOf(const std::string& key) const {
  // Static because a reference is returned: a key without a failure still needs an object that
  // outlives the call.
  static const HostFailure kNone;
  auto found = failures_.find(key);
  return found == failures_.end() ? kNone : found->second;
}

// The step is logged even when it fails. A break is merely marked as pending here; it is thrown by
// the next CheckBreak, so the operation itself still runs to its result.
int FakeHost::Operate(FileOperation operation, const std::string& key) {
  ++operation_count_;
  if (KeepOperationLog) OperationLog.push_back({operation, key});
  if (operation_count_ == break_operation_) BreakPending = true;
  if (operation_count_ != failing_operation_) return dos::kOk;
  return Failed(key, failing_operation_error_);
}

// Uses up no operation number, and the error stays arranged, so each later call for the same key
// fails again.
int FakeHost::ArrangedError(const std::map<std::string, int>& arranged, const std::string& key) {
  auto found = arranged.find(key);
  return found == arranged.end() ? dos::kOk : Failed(key, found->second);
}

int FakeHost::OpenError(const std::string& key) {
  if (auto arranged = open_errors_.find(key); arranged != open_errors_.end()) {
    return Failed(key, arranged->second);
  }
  // A directory is refused as access denied; asking the files first would report it as not found.
  if (directories_.count(key) != 0) return Failed(key, dos::kAccessDenied);
  if (files_.count(key) == 0) return Failed(key, dos::kFileNotFound);
  return dos::kOk;
}

// Each step runs only while the error is still 0, so File is set exactly when the opening
// succeeded. A failure is copied into the result, since there is then no file object to ask.
Opened<RecordFile> FakeHost::OpenRecordFile(std::string_view dos_path, std::size_t record_size) {
  const std::string key = NoteOpen(dos_path);
  Opened<RecordFile> opened;
  opened.Error = Operate(FileOperation::OpenRecordFile, key);
  if (opened.Error == 0) opened.Error = OpenError(key);
  if (opened.Error == 0) opened.File = std::make_unique<FakeRecordFile>(*this, key, record_size);
  if (opened.Error != 0) opened.Failure = FailureOf(key);
  return opened;
}

// Notes the request and gives the file's size, 0 when there is none. It skips Operate, so reading
// ahead does not shift the operation numbers.
std::uint64_t FakeHost::ReadAhead(std::string_view dos_path) {
  const std::string key = Normalise(dos_path);
  ReadAheads.push_back(key);
  auto found = files_.find(key);
  return found == files_.end() ? 0 : found->second.size();
}

Opened<ByteFile> FakeHost::OpenByteFile(std::string_view dos_path) {
  const std::string key = NoteOpen(dos_path);
  Opened<ByteFile> opened;
  opened.Error = Operate(FileOperation::OpenByteFile, key);
  if (opened.Error == 0) opened.Error = OpenError(key);
  if (opened.Error == 0) opened.File = std::make_unique<FakeByteFile>(*this, key);
  if (opened.Error != 0) opened.Failure = FailureOf(key);
  return opened;
}

// Does not use OpenError, which would refuse a list that does not exist yet. The path's files stay
// as they are until Commit.
Opened<ListFile> FakeHost::CreateListFile(std::string_view dos_path) {
  const std::string key = NoteOpen(dos_path);
  Opened<ListFile> opened;
  if (int error = Operate(FileOperation::CreateList, key); error != 0) {
    opened.Error = error;
  } else if (auto arranged = open_errors_.find(key); arranged != open_errors_.end()) {
    opened.Error = Failed(key, arranged->second);
  } else if (directories_.count(key) != 0) {
    opened.Error = Failed(key, dos::kAccessDenied);
  } else if (key.empty()) {
    opened.Error = Failed(key, dos::kFileNotFound);
  } else {
    opened.File = std::make_unique<FakeListFile>(*this, key);
    // A warning accompanies a list that was opened; it is no failure.
    if (auto warning = create_warnings_.find(key); warning != create_warnings_.end()) {
      opened.Warning = warning->second;
    }
  }
  if (opened.Error != 0) opened.Failure = FailureOf(key);
  return opened;
}

Opened<SiteDirectory> FakeHost::CreateSiteDirectory(std::string_view dos_path) {
  NoteOpen(dos_path);
  // Arranged errors go by this trimmed key, while NoteOpen above counts and acts on the path as
  // given, a closing backslash included.
  const std::string key = SiteKeyOf(dos_path);
  Opened<SiteDirectory> opened;
  if (int error = Operate(FileOperation::CreateList, key); error != 0) {
    opened.Error = error;
  } else if (auto arranged = open_errors_.find(key); arranged != open_errors_.end()) {
    opened.Error = Failed(key, arranged->second);
  } else if (files_.count(key) != 0) {
    opened.Error = Failed(key, dos::kAccessDenied);
  } else {
    auto site = std::make_unique<FakeSite>(*this, key);
    // The mark file goes in first, so a committed site is later found as Marked by
    // InspectSitePlace. A successful creation takes three operation numbers: the directory, the
    // start of this file and its write.
    opened.Error = site->StartFile(kSiteMarkName);
    if (opened.Error == 0) opened.Error = site->Write("site\n");
    if (opened.Error == 0) opened.File = std::move(site);
  }
  if (opened.Error != 0) opened.Failure = FailureOf(key);
  return opened;
}

// A file at the place gives Exists without Directory, and nothing there gives the host path alone.
// No operation is counted.
SitePlace FakeHost::InspectSitePlace(std::string_view dos_path) {
  const std::string key = SiteKeyOf(dos_path);
  SitePlace place;
  place.HostPath = "/fake/" + key;
  if (files_.count(key) != 0) {
    place.Exists = true;
    return place;
  }
  if (!DirectoryExists(key.empty() ? "." : key)) return place;
  place.Exists = true;
  place.Directory = true;
  place.Identity = IdentityOfDirectoryKey(key);
  const std::size_t slash = key.find_last_of('\\');
  // As ResolveListTarget gives the directory of a file's key.
  place.Parent = {true, 2, std::hash<std::string>{}(slash == std::string::npos ? std::string()
                                                                              : key.substr(0, slash))};
  const std::string prefix = key.empty() ? "" : key + "\\";
  // Keys are sorted, so those with the prefix stand together and the first key not below it
  // decides. Only files count: a subdirectory made by AddDirectory leaves the place empty.
  auto next = files_.lower_bound(prefix);
  place.Empty = next == files_.end() || next->first.compare(0, prefix.size(), prefix) != 0;
  place.Marked = files_.count(prefix + Normalise(kSiteMarkName)) != 0;
  return place;
}

// Compares the path itself and then each parent: "WWW\SITE\A.HTM", "WWW\SITE", "WWW" and last the
// current directory. `directory` has to be an Identity from InspectSitePlace, as its Parent is of
// another kind.
bool FakeHost::DirectoryHolds(const FileIdentity& directory, std::string_view dos_path) {
  std::string key = SiteKeyOf(dos_path);
  for (;;) {
    if (SameFile(IdentityOfDirectoryKey(key), directory)) return true;
    if (key.empty()) return false;
    const std::size_t slash = key.find_last_of('\\');
    key = slash == std::string::npos ? std::string() : key.substr(0, slash);
  }
}

Opened<ScratchFile> FakeHost::CreateScratchFile(std::string_view beside_dos_path) {
  // The prefix keeps the scratch file's failures and log entries apart from those of the list
  // beside it.
  const std::string key = "SCRATCH " + Normalise(beside_dos_path);
  Opened<ScratchFile> opened;
  opened.Error = Operate(FileOperation::CreateScratch, key);
  if (opened.Error == 0) opened.File = std::make_unique<FakeScratchFile>(*this, key);
  if (opened.Error != 0) opened.Failure = FailureOf(key);
  return opened;
}

std::string FakeHost::HostPathOf(std::string_view dos_path) {
  return "/fake/" + Normalise(dos_path);
}

// A directory needs no AddDirectory when a file lies beneath it: adding "A\B.TXT" makes "A" exist,
// but "AB\C.TXT" does not, because the prefix ends in a backslash.
bool FakeHost::DirectoryExists(std::string_view dos_path) {
  std::string key = Normalise(dos_path);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  if (key.empty() || key == ".") return true;
  if (directories_.count(key) != 0) return true;
  const std::string prefix = key + "\\";
  auto next = files_.lower_bound(prefix);
  return next != files_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

FileIdentity FakeHost::IdentifyFile(std::string_view dos_path) {
  std::string key = Normalise(dos_path);
  return files_.count(key) != 0 ? IdentityOfKey(key) : FileIdentity{};
}

ListTarget FakeHost::ResolveListTarget(std::string_view dos_path) {
  ListTarget target;
  std::string key = Normalise(dos_path);
  // An empty path or a directory gives back the target with nothing filled in.
  if (key.empty() || directories_.count(key) != 0) return target;
  target.HostPath = "/fake/" + key;
  // A device gets its host path and InPlace, but no identities and no final name.
  if (devices_.count(key) != 0) {
    target.InPlace = true;
    return target;
  }
  // For a list that is not there yet this is the empty identity, while FinalName and Directory are
  // still set: "LISTS" and "ALL.LST" for "LISTS\ALL.LST".
  target.File = IdentifyFile(key);
  std::size_t slash = key.find_last_of('\\');
  target.FinalName = slash == std::string::npos ? key : key.substr(slash + 1);
  target.Directory = {true, 2, std::hash<std::string>{}(slash == std::string::npos ? std::string() : key.substr(0, slash))};
  return target;
}

// Records the request, with the number of operations so far, so a test can check when the locks
// were asked for. "LISTS\A.LST", "LISTS\B.LST" and "C.LST" give three keys but two directories,
// "/fake/LISTS" and "/fake".
DirectoryLocking FakeHost::LockOutputDirectories(const std::vector<std::string>& dos_paths,
                                                 LockMode mode, unsigned wait_seconds) {
  LockRequest& request =
      LockRequests.emplace_back(LockRequest{{}, mode, wait_seconds, operation_count_});
  std::vector<std::string> directories;
  for (const std::string& path : dos_paths) {
    const std::string key = Normalise(path);
    request.Keys.push_back(key);
    const std::size_t slash = key.find_last_of('\\');
    std::string directory = "/fake";
    if (slash != std::string::npos) directory.append("/").append(key, 0, slash);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
      directories.push_back(directory);
    }
  }
  DirectoryLocking locking;
  // A lock held elsewhere names the first directory alone and wins over LockRefusal, which refuses
  // all of them.
  if (LocksHeldElsewhere && !directories.empty()) {
    locking.HeldElsewhere = directories.front();
  } else if (!LockRefusal.empty()) {
    for (const std::string& directory : directories)
      locking.Refused.push_back({directory, LockRefusal});
  }
  return locking;
}

void FakeHost::Warn(std::string_view text) {
  std::string line = "warning: ";
  line.append(text);
  // The set lets a text through the first time only, so a repeated warning appears once, and
  // WarningCount gives the number of different warnings.
  if (warned_.insert(line).second) Diagnostics.push_back(line);
}

std::size_t FakeHost::WarningCount() { return warned_.size(); }

void FakeHost::CheckBreak() {
  if (BreakPending) {
    // Cleared before the throw, so that the console can be used again while the break is handled.
    BreakPending = false;
    throw KeyboardBreak{};
  }
}

}  // namespace parvel::testing
