/*
 * Turns a file line, or a record the listing is about to show, into the same set of fields, and
 * packs those into a digest that can be compared without its text. A line goes through
 * ParseFileLine and a record through FieldsOf; both results go to DigestOf, the caller then folds
 * description lines in with AddDescriptionLineHash, and EntryChanges tells two finished digests
 * apart. The Take helpers share one position in the line, each moving it past the column it has
 * read, so they must run in column order.
 */
#include "lists/list_entry.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/number_text.h"
#include "core/records.h"
#include "lists/list_line.h"

namespace parvel {

namespace {

// The columns of a file line before its notes.
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kSizeColumns = 6;
constexpr std::size_t kDateColumns = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at `at`; false when there are none or too many.
bool TakeNumber(std::string_view line, std::size_t& at, std::uint64_t& value,
                std::size_t max_digits) {
  const std::size_t start = at;
  value = 0;
  while (at < line.size() && IsDigit(line[at]) && at - start < max_digits) {
    value = value * 10 + static_cast<std::uint64_t>(line[at] - '0');
    ++at;
  }
  // A digit left after the last one taken fails the read, so a long number is refused, not cut:
  // with max_digits 2, "123" stops after "12" and gives false.
  return at != start && (at == line.size() || !IsDigit(line[at]));
}

// Moves `at` only on a match, so a caller can try another text at the same place. `at` must not be
// past the end of the line, or substr throws.
bool TakeText(std::string_view line, std::size_t& at, std::string_view text) {
  if (line.substr(at, text.size()) != text) return false;
  at += text.size();
  return true;
}

// The size column: right-justified in six columns with its "k", or whole
// where it is longer.
bool TakeSize(std::string_view line, std::size_t& at, FileLineFields& fields) {
  const std::size_t start = at;
  while (at < line.size() && line[at] == ' ') ++at;
  // Padding is judged from two starts: "   12k" spans 6 columns with 3 of text, and max(6, 3)
  // matches. "1234567k" spans 8, all of it text, and matches too; one space before it makes 9
  // against 8 and is refused.
  const std::size_t text_start = at;
  const bool negative = at < line.size() && line[at] == '-';
  if (negative) ++at;
  std::uint64_t value = 0;
  if (!TakeNumber(line, at, value, 7) || !TakeText(line, at, "k")) return false;
  // Spaces only where the text is shorter than the column.
  if (at - start != std::max(kSizeColumns, at - text_start)) return false;
  fields.Kilobytes =
      negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
  return true;
}

// The date column: day-month-year right-justified in nine columns.
bool TakeDate(std::string_view line, std::size_t& at, FileLineFields& fields) {
  if (line.size() < at + kDateColumns) return false;
  const std::string_view column = line.substr(at, kDateColumns);
  std::size_t i = column.find_first_not_of(' ');
  // The first column must be a space, as the longest date, such as "31-12-94", fills only eight of
  // the nine.
  if (i == 0 || i == std::string_view::npos) return false;
  std::uint64_t part[3] = {};
  for (int n = 0; n < 3; ++n) {
    if (n != 0 && !TakeText(column, i, "-")) return false;
    if (!TakeNumber(column, i, part[n], 2)) return false;
  }
  if (i != kDateColumns) return false;
  // Day and month are kept without a range check; ShownDateOfStamp also passes on the raw bits of
  // a stamp, so both sides stay comparable.
  fields.Day = static_cast<std::uint8_t>(part[0]);
  fields.Month = static_cast<std::uint8_t>(part[1]);
  fields.Year = static_cast<std::uint8_t>(part[2]);
  at += kDateColumns;
  return true;
}

// The notes after the downloads, in their order, each at most once.
bool TakeNotes(std::string_view line, std::size_t at, FileLineFields& fields) {
  // No ratio, free and cost exclude one another: a line with two of them fails at the end check
  // below.
  if (TakeText(line, at, "  No Ratio")) {
    fields.NoRatio = true;
  } else if (TakeText(line, at, "  Free")) {
    fields.Free = true;
  } else if (TakeText(line, at, "  Cost: ")) {
    std::uint64_t cost = 0;
    // Five digits reach 99999, so the upper bound is what keeps the cost within the digest's 16
    // bits.
    if (!TakeNumber(line, at, cost, 5) || cost == 0 || cost > 65535) return false;
    fields.CostShown = true;
    fields.Cost = static_cast<std::uint32_t>(cost);
  }
  if (TakeText(line, at, "  PW")) fields.Password = true;
  if (TakeText(line, at, "  UNAVAIL")) fields.Unavailable = true;
  if (TakeText(line, at, "  Uploader: ")) {
    // The uploader takes the whole rest of the line, later note texts included, so it has to be
    // tried last.
    fields.Uploader = line.substr(at);
    return !fields.Uploader.empty();
  }
  return at == line.size();
}

std::uint64_t HashOf(std::string_view text) {
  return AddDescriptionLineHash(kEmptyDescriptionHash, text);
}

}  // namespace

std::optional<FileLineFields> ParseFileLine(std::string_view line) {
  // The 8 is the shortest tail: four columns for the new mark and bracket, three download digits
  // and the closing bracket.
  if (line.size() < kNameColumns + kSizeColumns + kDateColumns + 8) return std::nullopt;
  FileLineFields fields;
  const std::string_view name = line.substr(0, kNameColumns);
  const std::size_t name_end = name.find_last_not_of(' ');
  if (name_end == std::string_view::npos) return std::nullopt;
  fields.Name = name.substr(0, name_end + 1);
  std::size_t at = kNameColumns;
  if (!TakeSize(line, at, fields) || !TakeDate(line, at, fields)) return std::nullopt;
  if (TakeText(line, at, " * [")) {
    fields.IsNew = true;
  } else if (!TakeText(line, at, "   [")) {
    return std::nullopt;
  }
  const std::size_t digits_start = at;
  std::uint64_t downloads = 0;
  // Downloads have at least three digits, zero-filled only up to three: "007" and "1234" pass,
  // "07", "0123" and "65536" do not.
  if (!TakeNumber(line, at, downloads, 5) || at - digits_start < 3 || downloads > 65535 ||
      (at - digits_start > 3 && line[digits_start] == '0') || !TakeText(line, at, "]")) {
    return std::nullopt;
  }
  fields.Downloads = static_cast<std::uint32_t>(downloads);
  if (!TakeNotes(line, at, fields)) return std::nullopt;
  return fields;
}

// Name and Uploader in the result are views, so the listed text must outlive it. Trailing spaces
// are cut from the name just as the parser cuts them, or equal names would not match.
FileLineFields FieldsOf(const ListedRecord& listed) {
  const FileHeaderRecord& record = listed.Record;
  FileLineFields fields;
  const std::size_t name_end = listed.Name.find_last_not_of(' ');
  fields.Name = listed.Name.substr(0, name_end == std::string_view::npos ? 0 : name_end + 1);
  fields.Kilobytes = Kilobytes(FileSize(record));
  const ShownDate date = ShownDateOfStamp(FileStamp(record));
  fields.Day = date.Day;
  fields.Month = date.Month;
  fields.Year = date.Year;
  fields.IsNew = listed.IsNew();
  fields.Downloads = FileTimesDownloaded(record);
  const FileNotes& notes = listed.Notes;
  fields.NoRatio = notes.NoRatio;
  fields.Free = notes.Free;
  fields.CostShown = notes.CostShown;
  // A cost that is not shown counts as 0, which is also what the parser leaves, so it never
  // appears as a difference.
  fields.Cost = notes.CostShown ? notes.Cost : 0;
  fields.Password = notes.Password;
  fields.Unavailable = notes.Unavailable;
  fields.Uploader = notes.Uploader;
  return fields;
}

EntryDigest DigestOf(const FileLineFields& fields) {
  EntryDigest digest;
  // A shorter name leaves zero bytes behind it, which DigestName uses to find its end; anything
  // past twelve bytes is dropped.
  std::memcpy(digest.Name.data(), fields.Name.data(),
              std::min(fields.Name.size(), digest.Name.size()));
  // A size, a download count and a cost of a record fit these; a file line
  // of the parser holds no larger ones.
  digest.Kilobytes = static_cast<std::int32_t>(fields.Kilobytes);
  digest.Downloads = static_cast<std::uint16_t>(fields.Downloads);
  digest.Cost = static_cast<std::uint16_t>(fields.Cost);
  digest.UploaderHash = fields.Uploader.empty() ? 0 : HashOf(fields.Uploader);
  // Only the starting value: description lines are added afterwards by the caller.
  digest.DescriptionHash = kEmptyDescriptionHash;
  digest.Day = fields.Day;
  digest.Month = fields.Month;
  digest.Year = fields.Year;
  digest.Notes = static_cast<std::uint8_t>(
      (fields.NoRatio ? kNoteNoRatio : 0) | (fields.Free ? kNoteFree : 0) |
      (fields.CostShown ? kNoteCost : 0) | (fields.Password ? kNotePassword : 0) |
      (fields.Unavailable ? kNoteUnavailable : 0));
  digest.IsNew = fields.IsNew;
  return digest;
}

// The view points into the digest and must not outlive it. A twelve-byte name has no zero byte,
// and the search then ends at the array's end.
std::string_view DigestName(const EntryDigest& digest) {
  const auto end = std::find(digest.Name.begin(), digest.Name.end(), '\0');
  return std::string_view(digest.Name.data(), static_cast<std::size_t>(end - digest.Name.begin()));
}

std::uint64_t AddDescriptionLineHash(std::uint64_t hash, std::string_view line) {
  // Eight bytes at a time, each word mixed in by a multiplication and a
  // rotation; the line's length ends it, so that no line is the start of
  // another.
  constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  std::size_t at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, line.data() + at, 8);
    hash = std::rotl((hash ^ word) * kPrime, 29);
  }
  std::uint64_t rest = 0;
  // The last one to seven bytes are padded with zeros, and mixing in the length keeps "a" apart
  // from "a" followed by a zero byte. The check avoids copying from an empty view, whose pointer
  // may be null.
  if (at < line.size()) std::memcpy(&rest, line.data() + at, line.size() - at);
  hash = std::rotl((hash ^ rest) * kPrime, 29);
  return std::rotl((hash ^ line.size()) * kPrime, 29);
}

// Names are not compared, so the caller must have paired the entries by name. Sizes 10 and 12 with
// downloads 3 and 4, all else equal, give 1 | 8 = 9.
std::uint8_t EntryChanges(const EntryDigest& before, const EntryDigest& after,
                          bool compare_description) {
  std::uint8_t changes = 0;
  if (before.Kilobytes != after.Kilobytes) changes |= kChangedSize;
  if (before.Day != after.Day || before.Month != after.Month || before.Year != after.Year) {
    changes |= kChangedDate;
  }
  if (before.IsNew != after.IsNew) changes |= kChangedNew;
  if (before.Downloads != after.Downloads) changes |= kChangedDownloads;
  if (before.Notes != after.Notes || before.Cost != after.Cost ||
      before.UploaderHash != after.UploaderHash) {
    changes |= kChangedNotes;
  }
  if (compare_description && before.DescriptionHash != after.DescriptionHash) {
    changes |= kChangedDescription;
  }
  return changes;
}

}  // namespace parvel
