// The one letter-case rule of the program: only A-Z and a-z have a case.
// The host compares file names with it; the run upper-cases its texts with
// it (CP437 letters above 127 keep their case, as they did under DOS).
#pragma once

#include <string_view>

namespace parvel {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// True when the texts are equal with A-Z and a-z taken as the same letters.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace parvel
