// A line of a list while it is put together: held in place, at most
// kLineMax bytes, so that composing the line of each of a million files
// costs no allocation and clears nothing. Whatever would go past the limit
// is cut, as a line of a list is cut.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/limits.h"

namespace parvel {

struct ListLine {
  std::array<char, kLineMax> Bytes;  // only the first Size are set
  std::size_t Size = 0;
};

inline std::string_view LineText(const ListLine& line) {
  return std::string_view(line.Bytes.data(), line.Size);
}

inline void Append(ListLine& line, std::string_view text) {
  const std::size_t take = std::min(text.size(), kLineMax - line.Size);
  if (take != 0) std::memcpy(line.Bytes.data() + line.Size, text.data(), take);
  line.Size += take;
}

// The decimal digits of `n` ("-" first when negative), written to end just
// before `end`; returns their length (at most 20).
inline std::size_t DecimalDigits(std::int64_t n, char* end) {
  std::uint64_t value = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (n < 0) *--at = '-';
  return static_cast<std::size_t>(end - at);
}

// The date of a packed stamp as a file line shows it: day, month, and the
// year modulo 100. The lines are written, and read back by --diff, by it.
struct ShownDate {
  std::uint8_t Day;
  std::uint8_t Month;
  std::uint8_t Year;
};

constexpr ShownDate ShownDateOfStamp(std::uint32_t stamp) {
  const std::uint32_t date = stamp >> 16;
  return {static_cast<std::uint8_t>(date & 0x1F), static_cast<std::uint8_t>((date >> 5) & 0x0F),
          static_cast<std::uint8_t>(((date >> 9) + 1980) % 100)};
}

}  // namespace parvel
