// The one letter-case rule of the program: only A-Z and a-z have a case.
// The host compares file names with it; the run upper-cases its texts with
// it (CP437 letters above 127 keep their case, as they did under DOS).
#pragma once

#include <cstdint>
#include <string_view>

namespace parvel {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Eight bytes upper-cased at once by the same rule, each byte of the value
// on its own: a byte of a to z loses its bit 5, every other byte stays.
constexpr std::uint64_t AsciiUpper8(std::uint64_t bytes) {
  constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::uint64_t low_seven = bytes & kLowSeven;  // sums below cannot carry over
  const std::uint64_t from_a = low_seven + 0x1F1F1F1F1F1F1F1Full;  // bit 7: at least 'a'
  const std::uint64_t past_z = low_seven + 0x0505050505050505ull;  // bit 7: above 'z'
  const std::uint64_t lower = from_a & ~past_z & ~bytes & kHighBits;
  return bytes ^ (lower >> 2);
}

// True when the texts are equal with A-Z and a-z taken as the same letters.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace parvel
