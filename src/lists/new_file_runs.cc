#include "lists/new_file_runs.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

#include "core/run_end.h"

namespace parvel {

namespace {

// A record: its length after this field, then the numbers, the lengths of
// the texts and the texts. The run's own bytes, read back by the run that
// wrote them, so in the machine's byte order.
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kFixedBytes = 4 + 8 + 4 + 2 + 4 + 4 * 4;
constexpr std::size_t kReadStep = 32 * 1024;
// What a run's buffer may hold past its bound: the record that fills it.
constexpr std::size_t kSlack = 64 * 1024;

template <class Number>
void Put(std::string& out, Number value) {
  char bytes[sizeof(Number)];
  std::memcpy(bytes, &value, sizeof(Number));
  out.append(bytes, sizeof(Number));
}

template <class Number>
Number Get(const char*& at) {
  Number value;
  std::memcpy(&value, at, sizeof(Number));
  at += sizeof(Number);
  return value;
}

void Encode(const NewFileEntry& entry, std::string& out) {
  const std::string_view texts[] = {entry.Cells, entry.Name, entry.Description, entry.Link};
  std::size_t length = kFixedBytes;
  for (std::string_view text : texts) length += text.size();
  Put(out, static_cast<std::uint32_t>(length));
  Put(out, entry.Stamp);
  Put(out, entry.Order);
  Put(out, entry.AreaEntry);
  Put(out, entry.AreaNumber);
  Put(out, entry.AreaPage);
  for (std::string_view text : texts) Put(out, static_cast<std::uint32_t>(text.size()));
  for (std::string_view text : texts) out.append(text);
}

// The entry of the record at `record` (its length field first).
NewFileEntry Decode(const char* record) {
  const char* at = record + kLengthBytes;
  NewFileEntry entry;
  entry.Stamp = Get<std::uint32_t>(at);
  entry.Order = Get<std::uint64_t>(at);
  entry.AreaEntry = Get<std::uint32_t>(at);
  entry.AreaNumber = Get<std::uint16_t>(at);
  entry.AreaPage = Get<std::uint32_t>(at);
  std::uint32_t sizes[4];
  for (std::uint32_t& size : sizes) size = Get<std::uint32_t>(at);
  std::string_view* texts[] = {&entry.Cells, &entry.Name, &entry.Description, &entry.Link};
  for (std::size_t i = 0; i < 4; ++i) {
    *texts[i] = std::string_view(at, sizes[i]);
    at += sizes[i];
  }
  return entry;
}

std::uint32_t RecordLength(const char* record) {
  const char* at = record;
  return Get<std::uint32_t>(at);
}

// One sorted run, read a step at a time.
class RunReader {
 public:
  explicit RunReader(ScratchFile& file) : file_(file) {
    CheckOk(file_.Rewind(), file_, "WriteScratch");
  }

  // Reads the next record; false at the end of the run.
  bool Next() {
    if (!Have(kLengthBytes)) return false;
    const std::size_t length = kLengthBytes + RecordLength(buffer_.data() + at_);
    if (!Have(length)) return false;
    record_ = std::string_view(buffer_.data() + at_, length);
    entry_ = Decode(record_.data());
    at_ += length;
    return true;
  }

  const NewFileEntry& Entry() const { return entry_; }
  std::string_view Record() const { return record_; }

 private:
  // True when the buffer holds `bytes` from at_, reading more if not; the
  // records before at_ go only then.
  bool Have(std::size_t bytes) {
    if (buffer_.size() - at_ >= bytes) return true;
    buffer_.erase(0, at_);
    at_ = 0;
    while (buffer_.size() < bytes) {
      const std::size_t had = buffer_.size();
      CheckOk(file_.Read(std::max(kReadStep, bytes - had), buffer_), file_, "ReadScratch");
      if (buffer_.size() == had) return false;
    }
    return true;
  }

  ScratchFile& file_;
  std::string buffer_;
  std::size_t at_ = 0;  // the end of the record in hand, the start of the next
  std::string_view record_;
  NewFileEntry entry_;
};

}  // namespace

NewFileRuns::NewFileRuns(Host& host, std::string beside_dos_path, std::size_t run_bytes,
                         std::size_t most_runs)
    : host_(host), beside_(std::move(beside_dos_path)), run_bytes_(run_bytes),
      most_runs_(std::max<std::size_t>(2, most_runs)) {}

NewFileRuns::~NewFileRuns() = default;

void NewFileRuns::Add(const NewFileEntry& entry) {
  // Room for a run at once, so that the buffer never doubles past it.
  if (buffer_.capacity() < run_bytes_) buffer_.reserve(std::min(run_bytes_, kNewRunBytes) + kSlack);
  slots_.push_back({entry.Stamp, entry.Order, buffer_.size()});
  Encode(entry, buffer_);
  ++count_;
  if (buffer_.size() >= run_bytes_) Spill();
}

void NewFileRuns::SortBuffer() {
  std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
    return ComesBefore(a.Stamp, a.Order, b.Stamp, b.Order);
  });
}

std::unique_ptr<ScratchFile> NewFileRuns::CreateRun() {
  Opened<ScratchFile> opened = host_.CreateScratchFile(beside_);
  if (!opened.File) RunTimeError(opened.Error, "CreateOutput", opened.Failure);
  return std::move(opened.File);
}

void NewFileRuns::Spill() {
  if (slots_.empty()) return;
  SortBuffer();
  std::unique_ptr<ScratchFile> run = CreateRun();
  for (const Slot& slot : slots_) {
    const char* record = buffer_.data() + slot.Offset;
    CheckOk(run->Write(std::string_view(record, kLengthBytes + RecordLength(record))), *run,
            "WriteScratch");
  }
  // Ends its writing, so that its write buffer goes until it is read.
  CheckOk(run->Rewind(), *run, "WriteScratch");
  buffer_.clear();
  slots_.clear();
  runs_.push_back(std::move(run));
  levels_.push_back(0);
  // The last `most_runs_` runs of one level become one run of the next, so
  // that each record is written again only once for each level, and the
  // runs left stay few.
  while (runs_.size() >= most_runs_) {
    const std::size_t first = runs_.size() - most_runs_;
    const std::size_t level = levels_.back();
    if (levels_[first] != level) break;
    std::unique_ptr<ScratchFile> merged = CreateRun();
    MergeRuns(first, [&](const NewFileEntry&, std::string_view record) {
      CheckOk(merged->Write(record), *merged, "WriteScratch");
      return true;
    });
    CheckOk(merged->Rewind(), *merged, "WriteScratch");
    runs_.resize(first);
    levels_.resize(first);
    runs_.push_back(std::move(merged));
    levels_.push_back(level + 1);
  }
}

void NewFileRuns::MergeRuns(std::size_t first, const Take& take) {
  std::vector<std::unique_ptr<RunReader>> readers;
  readers.reserve(runs_.size() - first);
  for (std::size_t at = first; at < runs_.size(); ++at) {
    readers.push_back(std::make_unique<RunReader>(*runs_[at]));
  }
  const auto later = [&](std::size_t a, std::size_t b) {
    const NewFileEntry& x = readers[a]->Entry();
    const NewFileEntry& y = readers[b]->Entry();
    return ComesBefore(y.Stamp, y.Order, x.Stamp, x.Order);
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (readers[i]->Next()) next.push(i);
  }
  while (!next.empty()) {
    const std::size_t i = next.top();
    next.pop();
    if (!take(readers[i]->Entry(), readers[i]->Record())) return;
    if (readers[i]->Next()) next.push(i);
  }
}

void NewFileRuns::Merge(const std::function<bool(const NewFileEntry&)>& take) {
  if (runs_.empty()) {
    // Every record fits in memory: no scratch file is needed.
    SortBuffer();
    for (const Slot& slot : slots_) {
      if (!take(Decode(buffer_.data() + slot.Offset))) return;
    }
    return;
  }
  Spill();
  MergeRuns(0, [&](const NewFileEntry& entry, std::string_view) { return take(entry); });
}

}  // namespace parvel
