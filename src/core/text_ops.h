// Small operations on CP437 texts that the whole program shares. A space is
// byte 32 and nothing else; upper-casing changes only the letters a to z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parvel {

// Keeps the first `max` bytes of `value`.
void AssignBounded(std::string& text, std::string_view value, std::size_t max);

void PadRight(std::string& text, std::uint8_t width);
void RightJustify(std::string& text, std::uint8_t width);
std::string RepeatChar(char character, std::uint8_t count);
void UpperCase(std::string& text);
std::string UpperCaseCopy(std::string_view text);
// True when the text is empty or spaces only. Inline: the listing asks it
// three times for each file.
inline bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ') return false;
  }
  return true;
}
// Appends "\" within the path limit of 79, unless the text is blank or already
// ends in one.
void EnsureTrailingBackslash(std::string& directory);
std::uint8_t MinByte(std::uint8_t a, std::uint8_t b);

}  // namespace parvel
