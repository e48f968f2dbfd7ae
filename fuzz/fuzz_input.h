// What the fuzz targets share: an input cut into pieces, the numbers and
// records a piece holds, and the check that stops a run on a broken rule.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parvel::fuzz {

// The pieces of an input stand between separators: a line of its own that a
// BBS file or a template hardly ever holds, so a mutation of one piece leaves
// the others where they were.
inline constexpr std::string_view kPieceSeparator = "\n--8<--\n";

using Pieces = std::vector<std::string_view>;

Pieces SplitPieces(const std::uint8_t* data, std::size_t size);
// True when the input has a piece `index`; a piece may be present and empty.
bool HasPiece(const Pieces& pieces, std::size_t index);
// The piece `index`, empty when the input has fewer pieces.
std::string_view PieceAt(const Pieces& pieces, std::size_t index);

// Little-endian numbers taken one after another from the front of a piece;
// past its end every byte reads as 0, so a short piece gives the defaults.
struct NumberReader {
  std::string_view Bytes;
  std::size_t Position = 0;
};
std::uint64_t TakeNumber(NumberReader& reader, std::size_t byte_count);
inline std::uint8_t TakeU8(NumberReader& reader) {
  return static_cast<std::uint8_t>(TakeNumber(reader, 1));
}
inline std::uint16_t TakeU16(NumberReader& reader) {
  return static_cast<std::uint16_t>(TakeNumber(reader, 2));
}
inline std::uint32_t TakeU32(NumberReader& reader) {
  return static_cast<std::uint32_t>(TakeNumber(reader, 4));
}

// A record image holding `bytes` from byte `at` on, cut to the record; every
// other byte is 0.
template <class Record>
Record RecordOf(std::string_view bytes, std::size_t at = 0) {
  Record record;
  if (at < record.Bytes.size()) {
    const std::size_t count = std::min(bytes.size(), record.Bytes.size() - at);
    std::copy_n(bytes.begin(), count, record.Bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return record;
}

// The records of a record file of `bytes`; a short last one is filled up.
template <class Record>
std::vector<Record> RecordsOf(std::string_view bytes) {
  std::vector<Record> records;
  const std::size_t size = Record{}.Bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    records.push_back(RecordOf<Record>(bytes.substr(at, size)));
  }
  return records;
}

// `bytes` with zeros added up to a whole number of `record_size` records.
std::string WholeRecords(std::string_view bytes, std::size_t record_size);

// The lines of a list file: the texts between its CR LF pairs.
std::vector<std::string> ListLines(std::string_view list);

// Stops the run with `rule` on standard error when `holds` is false; libFuzzer
// and the replay both take the abort for a failure.
void Require(bool holds, const char* rule);

}  // namespace parvel::fuzz
