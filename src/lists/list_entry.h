// A file's entry in a list as the lists lay it out: its file line (the
// name column, the size in kilobytes, the date, the new mark, the
// downloads and the notes) and the start of its description. One parser
// reads the file lines of a list in place; the same fields are taken of a
// record as the listing decides it, so that the two compare field by
// field, whatever the templates around them say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lists/listing_observer.h"

namespace parvel {

// The fields of a file line.
struct FileLineFields {
  std::string_view Name;  // upper-cased, without the spaces of its column
  std::int64_t Kilobytes = 0;
  std::uint8_t Day = 0;
  std::uint8_t Month = 0;
  std::uint8_t Year = 0;  // modulo 100
  bool IsNew = false;
  std::uint32_t Downloads = 0;
  bool NoRatio = false;
  bool Free = false;
  bool CostShown = false;
  std::uint32_t Cost = 0;  // 0 unless shown
  bool Password = false;
  bool Unavailable = false;
  std::string_view Uploader;  // as the line shows it; empty when it shows none
};

// The fields of a line laid out as a file line; nothing for any other line
// (a template's, a description's). Strict: every column as the listing
// writes it, the notes in their order, nothing else after them.
std::optional<FileLineFields> ParseFileLine(std::string_view line);

// The fields the file line of a listed record with a name shows.
FileLineFields FieldsOf(const ListedRecord& record);

// What of an entry is compared, held small: a million of them fit in a few
// tens of megabytes.
struct EntryDigest {
  std::array<char, 12> Name{};  // padded with zero bytes
  std::int32_t Kilobytes = 0;
  std::uint16_t Downloads = 0;
  std::uint16_t Cost = 0;
  std::uint64_t UploaderHash = 0;
  // Of the description's lines before its first empty line.
  std::uint64_t DescriptionHash = 0;
  std::uint8_t Day = 0;
  std::uint8_t Month = 0;
  std::uint8_t Year = 0;
  std::uint8_t Notes = 0;  // kNote* bits
  bool IsNew = false;
};

inline constexpr std::uint8_t kNoteNoRatio = 1;
inline constexpr std::uint8_t kNoteFree = 2;
inline constexpr std::uint8_t kNoteCost = 4;
inline constexpr std::uint8_t kNotePassword = 8;
inline constexpr std::uint8_t kNoteUnavailable = 16;

EntryDigest DigestOf(const FileLineFields& fields);
std::string_view DigestName(const EntryDigest& digest);

// The hash of a description as it grows line by line.
inline constexpr std::uint64_t kEmptyDescriptionHash = 14695981039346656037ull;
std::uint64_t AddDescriptionLineHash(std::uint64_t hash, std::string_view line);

// What differs between two entries of the same file.
enum EntryChange : std::uint8_t {
  kChangedSize = 1,
  kChangedDate = 2,
  kChangedNew = 4,
  kChangedDownloads = 8,
  kChangedNotes = 16,
  kChangedDescription = 32,
};
// The kChanged* bits of what differs; the description only where
// `compare_description`.
std::uint8_t EntryChanges(const EntryDigest& before, const EntryDigest& after,
                          bool compare_description);

}  // namespace parvel
