// Decimal texts of numbers and kilobyte values as the lists show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/composed_line.h"

namespace parvel {

// Decimal digits without leading zeros, "-" in front of a negative value.
std::string NumberText(std::int64_t n);
// "1 file", "14 files": the count and the noun, with an "s" but for 1.
std::string CountText(std::int64_t n, std::string_view noun);
// The same digits appended to `out`, without a text of their own.
void AppendNumberText(std::string& out, std::int64_t n);
// The most bytes the digits of a number take: INT64_MIN's 19 and its sign.
inline constexpr std::size_t kNumberTextMost = 20;
// The same digits written at `out`, which has room for kNumberTextMost
// bytes; returns their end.
char* PutNumberText(char* out, std::int64_t n);
inline void AppendNumberText(ComposedLine& line, std::int64_t n) {
  line.Keep(PutNumberText(line.Room(kNumberTextMost), n));
}
// "00" to "99", two characters each: numbers are written two digits at a
// step (the file lines, the stamps of the added outputs).
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// The two digits of `value`, below 100, at `out`; returns their end.
inline char* PutTwoDigits(char* out, unsigned value) {
  std::memcpy(out, kDigitPairs + 2 * value, 2);
  return out + 2;
}
// The byte count in kilobytes: b / 1024 when exact, else the integer part of
// b / 1024 + 1 (so -1 gives 0 and -1025 gives 0). Division truncates toward
// zero; for a negative b the sum cannot overflow, and for a positive one the
// quotient plus one is the same value.
inline std::int64_t Kilobytes(std::int64_t bytes) {
  if (bytes % 1024 == 0) return bytes / 1024;
  if (bytes < 0) return (bytes + 1024) / 1024;
  return bytes / 1024 + 1;
}

}  // namespace parvel
