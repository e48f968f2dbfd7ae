#include "lists/list_diff.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "core/records.h"
#include "core/run_end.h"
#include "core/text_ops.h"
#include "core/utf8_text.h"

namespace parvel {

namespace {

// The name as two numbers, in an order of their own (not that of its
// bytes: only the same names must meet), so that a million lookups and a
// sort cost no call to compare.
struct NameKey {
  std::uint64_t High = 0;
  std::uint32_t Low = 0;
};

NameKey KeyOf(const EntryDigest& entry) {
  NameKey key;
  std::memcpy(&key.High, entry.Name.data(), 8);
  std::memcpy(&key.Low, entry.Name.data() + 8, 4);
  return key;
}

bool NameBefore(const EntryDigest& a, const EntryDigest& b) {
  const NameKey left = KeyOf(a);
  const NameKey right = KeyOf(b);
  return left.High != right.High ? left.High < right.High : left.Low < right.Low;
}

// The longest line kept whole: a description line of 255 characters in
// UTF-8 and more; what goes beyond is no line of an entry.
constexpr std::size_t kListLineMax = 1024;

// Hands each line of a list to `take`, in CP437: a line ends at a line
// feed, a carriage return before it belongs to the line end (the lists end
// their lines with both; a list edited on this system may have the line
// feed alone). Nothing else ends a line or the file, since the bytes of a
// record's name or uploader stand in the lists as they are. Under CHARSET
// UTF-8 each line that is UTF-8 is converted.
template <typename Take>
void ReadListLines(ByteFile& file, TextCharset charset, Take take) {
  std::string line;
  std::string converted;
  const auto hand_on = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (charset == TextCharset::Utf8) {
      Utf8Check check;
      for (const char c : line) check.Take(static_cast<unsigned char>(c));
      if (check.Valid()) {
        AssignCp437OfUtf8(line, kListLineMax, converted);
        line.swap(converted);
      }
    }
    take(std::string_view(line));
    line.clear();
  };
  bool open_line = false;
  for (;;) {
    std::span<const unsigned char> view;
    CheckOk(file.ReadView(64 * 1024, &view), file, "ReadListInPlace");
    if (view.empty()) break;
    const char* bytes = reinterpret_cast<const char*>(view.data());
    std::size_t at = 0;
    while (at < view.size()) {
      const void* found = std::memchr(bytes + at, '\n', view.size() - at);
      const std::size_t end =
          found == nullptr ? view.size()
                           : static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
      const std::size_t room = kListLineMax - std::min(line.size(), kListLineMax);
      line.append(bytes + at, std::min(end - at, room));
      open_line = true;
      if (found == nullptr) break;
      hand_on();
      open_line = false;
      at = end + 1;
    }
  }
  if (open_line) hand_on();
}

}  // namespace

ListDiff::ListDiff(Host& host, const ListSettings& settings, bool new_files)
    : host_(host), settings_(settings), new_files_(new_files) {}

void ListDiff::LoadListInPlace() {
  loaded_ = true;
  path_ = new_files_ ? settings_.NewFilesPath : settings_.AllFilesPath;
  // Only an ordinary file is read: a device or a pipe may never end.
  if (!host_.OrdinaryFileExists(path_)) return;
  Opened<ByteFile> opened = host_.OpenByteFile(path_);
  if (!opened.File) {
    unread_reason_ = opened.Failure.Reason.empty() ? "it cannot be opened" : opened.Failure.Reason;
    return;
  }
  there_ = true;
  ByteFile& file = *opened.File;
  bool description_open = false;
  bool other_lines = true;
  std::uint32_t run = 0;
  ReadListLines(file, settings_.Charset, [&](std::string_view line) {
    if (const std::optional<FileLineFields> fields = ParseFileLine(line)) {
      if (other_lines) ++run;
      in_place_.push_back({DigestOf(*fields), false, other_lines, run});
      description_open = true;
      other_lines = false;
    } else if (!description_open) {
      other_lines = true;
    } else if (line.empty()) {
      description_open = false;
    } else {
      EntryDigest& digest = in_place_.back().Digest;
      digest.DescriptionHash = AddDescriptionLineHash(digest.DescriptionHash, line);
    }
  });
  CheckOk(file.Close(), file, "CloseListInPlace");
  by_name_.resize(in_place_.size());
  for (std::uint32_t i = 0; i < by_name_.size(); ++i) by_name_[i] = i;
  std::stable_sort(by_name_.begin(), by_name_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return NameBefore(in_place_[a].Digest, in_place_[b].Digest);
  });
}

void ListDiff::BeginArea(const ListedArea& area) {
  if (!loaded_) LoadListInPlace();
  areas_.push_back({area.Number, AreaName(area.Record)});
  ++areas_since_pair_;
}

std::uint32_t ListDiff::ExpectedRun() const {
  if (last_paired_ == kNoDiffArea) {
    return in_place_.empty() ? 0 : in_place_.front().Run + areas_since_pair_ - 1;
  }
  return in_place_[last_paired_].Run + areas_since_pair_;
}

std::uint32_t ListDiff::PairFor(const EntryDigest& key) {
  // Mostly the entry after the last one paired is the same file, equal to
  // it: no search is needed then.
  const std::uint32_t next = last_paired_ == kNoDiffArea ? 0 : last_paired_ + 1;
  const std::uint32_t expected_run = ExpectedRun();
  if (next < in_place_.size() && !in_place_[next].Paired && in_place_[next].Run == expected_run &&
      std::memcmp(in_place_[next].Digest.Name.data(), key.Name.data(), key.Name.size()) == 0 &&
      EntryChanges(in_place_[next].Digest, key, has_description_) == 0) {
    return next;
  }
  const auto first = std::lower_bound(by_name_.begin(), by_name_.end(), key,
                                      [this](std::uint32_t a, const EntryDigest& sought) {
                                        return NameBefore(in_place_[a].Digest, sought);
                                      });
  const auto last = std::upper_bound(first, by_name_.end(), key,
                                     [this](const EntryDigest& sought, std::uint32_t b) {
                                       return NameBefore(sought, in_place_[b].Digest);
                                     });
  // The best found so far: equal before not, in the run expected before
  // not, after the last pair before not; the first of each kind.
  std::uint32_t best = kNoDiffArea;
  int best_rank = -1;
  for (auto at = first; at != last; ++at) {
    if (in_place_[*at].Paired) continue;
    const bool equal = EntryChanges(in_place_[*at].Digest, key, has_description_) == 0;
    const bool after = last_paired_ == kNoDiffArea || *at > last_paired_;
    const bool in_run = in_place_[*at].Run == expected_run;
    const int rank = (equal ? 4 : 0) + (in_run ? 2 : 0) + (after ? 1 : 0);
    if (rank > best_rank) {
      best = *at;
      best_rank = rank;
    }
    if (rank == 7) break;
  }
  return best;
}

void ListDiff::AddRecord(const ListedRecord& record) {
  ClosePending();
  // A record without a name has no file line, and the description lines
  // that follow it are no file's.
  if (IsBlank(record.Name) || (new_files_ && !record.IsNew())) return;
  after_ = DigestOf(FieldsOf(record));
  pending_ = true;
  description_open_ = true;
  has_description_ = false;
  ++run_files_;
}

void ListDiff::AddDescriptionLine(std::string_view line) {
  if (!pending_ || !description_open_) return;
  has_description_ = true;
  if (line.empty()) {
    description_open_ = false;
  } else {
    after_.DescriptionHash = AddDescriptionLineHash(after_.DescriptionHash, line);
  }
}

void ListDiff::ClosePending() {
  if (!pending_) return;
  pending_ = false;
  if (!there_) return;
  const auto area = static_cast<std::uint32_t>(areas_.size() - 1);
  const std::uint32_t paired = PairFor(after_);
  if (paired == kNoDiffArea) {
    changes_.push_back({area, DiffVerb::Added, 0, {}, after_});
    return;
  }
  EntryInPlace& before = in_place_[paired];
  before.Paired = true;
  last_paired_ = paired;
  areas_since_pair_ = 0;
  pairs_.push_back({paired, area});
  // Without a description line the run's file shows nothing that tells
  // its description from the template text that may follow it in place.
  const std::uint8_t changes = EntryChanges(before.Digest, after_, has_description_);
  if (changes != 0) {
    changes_.push_back({area, DiffVerb::Changed, changes, before.Digest, after_,
                        static_cast<std::uint32_t>(pairs_.size() - 1)});
  }
}

std::vector<bool> ListDiff::MovedPairs() const {
  // The longest increasing run of the entries in place, in the run's
  // order (patience sorting): `tails[k]` is the pair that ends the best
  // run of length k + 1 found so far, `before[i]` the pair before i in
  // its run.
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> tails;
  std::vector<std::uint32_t> before(pairs_.size(), kNone);
  for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), pairs_[i].InPlace,
                                     [this](std::uint32_t pair, std::uint32_t in_place) {
                                       return pairs_[pair].InPlace < in_place;
                                     });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> moved(pairs_.size(), true);
  for (std::uint32_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = before[i]) {
    moved[i] = false;
  }
  return moved;
}

std::vector<std::uint32_t> ListDiff::RemovedFrom(const std::vector<std::uint32_t>& standing) const {
  // The lines between two areas (their templates) stand before the first
  // entry of an area: counting them from a standing entry tells how many
  // areas on an entry lies, where the count is the same from either side.
  // The new-files list has no lines for an area without new files, so
  // only a count between two standing entries tells there.
  const std::size_t count = in_place_.size();
  std::vector<std::uint32_t> from(count, kNoDiffArea);
  std::vector<std::uint32_t> marks_before(count + 1, 0);  // of entries 0 .. i-1
  for (std::size_t i = 0; i < count; ++i) {
    marks_before[i + 1] = marks_before[i] + (in_place_[i].AfterOtherLines ? 1 : 0);
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> next(count, kNone);
  for (std::size_t i = count, after = kNone; i-- > 0;) {
    next[i] = after;
    if (standing[i] != kNoDiffArea) after = i;
  }
  const std::size_t areas = areas_.size();
  for (std::size_t i = 0, before = kNone; i < count; ++i) {
    if (standing[i] != kNoDiffArea) {
      before = i;
      continue;
    }
    // The marks from the entry before (exclusive) to this one, and from
    // after this one to the entry after.
    const std::uint32_t since =
        marks_before[i + 1] - (before == kNone ? 0 : marks_before[before + 1]);
    const std::uint32_t until =
        next[i] == kNone ? 0 : marks_before[next[i] + 1] - marks_before[i + 1];
    const std::uint32_t area_before = before == kNone ? kNoDiffArea : standing[before];
    const std::uint32_t area_after = next[i] == kNone ? kNoDiffArea : standing[next[i]];
    if (area_before != kNoDiffArea && since == 0) {
      from[i] = area_before;
    } else if (area_after != kNoDiffArea && until == 0) {
      from[i] = area_after;
    } else if (area_before != kNoDiffArea && area_after != kNoDiffArea) {
      if (area_before + since == area_after - until) from[i] = area_before + since;
    } else if (!new_files_ && area_before != kNoDiffArea && area_before + since < areas) {
      from[i] = area_before + since;
    } else if (!new_files_ && area_after != kNoDiffArea && area_after >= until) {
      from[i] = area_after - until;
    }
  }
  return from;
}

void ListDiff::Finish() {
  ClosePending();
  if (!loaded_) LoadListInPlace();
  if (!there_) return;
  // A moved file is no change of its entry, but a removal and an addition.
  const std::vector<bool> moved = MovedPairs();
  std::erase_if(changes_, [&moved](const FileChange& change) {
    return change.Verb == DiffVerb::Changed && moved[change.Pair];
  });
  // The area of each entry in place that stands paired.
  std::vector<std::uint32_t> standing(in_place_.size(), kNoDiffArea);
  for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
    if (moved[i]) {
      const EntryDigest& entry = in_place_[pairs_[i].InPlace].Digest;
      changes_.push_back({pairs_[i].Area, DiffVerb::Added, 0, {}, entry});
    } else {
      standing[pairs_[i].InPlace] = pairs_[i].Area;
    }
  }
  const std::vector<std::uint32_t> removed_from = RemovedFrom(standing);
  for (std::size_t i = 0; i < in_place_.size(); ++i) {
    if (standing[i] == kNoDiffArea) {
      changes_.push_back({removed_from[i], DiffVerb::Removed, 0, in_place_[i].Digest, {}});
    }
  }
  std::stable_sort(changes_.begin(), changes_.end(),
                   [](const FileChange& a, const FileChange& b) { return a.Area < b.Area; });
  in_place_ = {};
  by_name_ = {};
  pairs_ = {};
}

void ListDiff::TakeRemovedAreasFrom(const ListDiff& all_files) {
  std::vector<std::pair<std::string_view, std::uint32_t>> left;
  for (const FileChange& change : all_files.changes_) {
    if (change.Verb == DiffVerb::Removed ||
        (change.Verb == DiffVerb::Changed && (change.Changes & kChangedNew) &&
         !change.After.IsNew)) {
      left.emplace_back(DigestName(change.Before), change.Area);
    }
  }
  std::stable_sort(left.begin(), left.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool taken = false;
  for (FileChange& change : changes_) {
    if (change.Verb != DiffVerb::Removed || change.Area != kNoDiffArea) continue;
    const auto found = std::lower_bound(
        left.begin(), left.end(), DigestName(change.Before),
        [](const auto& entry, std::string_view name) { return entry.first < name; });
    if (found != left.end() && found->first == DigestName(change.Before)) {
      change.Area = found->second;
      taken = true;
    }
  }
  if (taken) {
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const FileChange& a, const FileChange& b) { return a.Area < b.Area; });
  }
}

}  // namespace parvel
