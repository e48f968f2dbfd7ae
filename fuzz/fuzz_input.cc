/*
 * Cuts a fuzz input into views and decodes them into numbers, padded records and lines. The pieces
 * borrow the input's bytes, so that buffer must outlive them.
 */
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace parvel::fuzz {

// Separators match from the left without overlap: n of them give n + 1 pieces, but an input of no
// bytes gives none.
Pieces SplitPieces(const std::uint8_t* data, std::size_t size) {
  Pieces pieces;
  if (size == 0) return pieces;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t at = rest.find(kPieceSeparator);
    pieces.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + kPieceSeparator.size());
  }
  return pieces;
}

bool HasPiece(const Pieces& pieces, std::size_t index) { return index < pieces.size(); }

std::string_view PieceAt(const Pieces& pieces, std::size_t index) {
  return HasPiece(pieces, index) ? pieces[index] : std::string_view();
}

std::uint64_t TakeNumber(NumberReader& reader, std::size_t byte_count) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < byte_count; ++i, ++reader.Position) {
    if (reader.Position >= reader.Bytes.size()) continue;
    const auto byte = static_cast<unsigned char>(reader.Bytes[reader.Position]);
    // The first byte is the lowest: 0x34, 0x12 give 0x1234. `byte_count` must not exceed 8, the
    // width of `number`.
    number |= static_cast<std::uint64_t>(byte) << (8 * i);
  }
  return number;
}

std::string WholeRecords(std::string_view bytes, std::size_t record_size) {
  std::string whole(bytes);
  // `record_size` must not be 0. Ten bytes in records of 8 leave a tail of 2, so 6 zeros are
  // added.
  const std::size_t tail = whole.size() % record_size;
  if (tail != 0) whole.resize(whole.size() + record_size - tail);
  return whole;
}

std::vector<std::string> ListLines(std::string_view list) {
  std::vector<std::string> lines;
  // A final CR LF empties `list`, so no empty line follows it.
  while (!list.empty()) {
    const std::size_t end = list.find("\r\n");
    lines.emplace_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 2);
  }
  return lines;
}

void Require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
  std::abort();
}

}  // namespace parvel::fuzz
