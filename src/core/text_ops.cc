/*
 * Pads, cuts, repeats and upper-cases texts, mostly in the caller's own string.
 */
#include "core/text_ops.h"

#include "core/limits.h"
#include "host/ascii_case.h"

namespace parvel {

void AssignBounded(std::string& text, std::string_view value, std::size_t max) {
  text.assign(value.substr(0, max));
}

void PadRight(std::string& text, std::uint8_t width) {
  // A text already as long as `width` or longer is left whole; the test also keeps the unsigned
  // subtraction from wrapping.
  if (width > text.size()) text.append(width - text.size(), ' ');
}

void RightJustify(std::string& text, std::uint8_t width) {
  if (width > text.size()) text.insert(0, width - text.size(), ' ');
}

std::string RepeatChar(char character, std::uint8_t count) {
  return std::string(count, character);
}

void UpperCase(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

std::string UpperCaseCopy(std::string_view text) {
  std::string copy(text);
  UpperCase(copy);
  return copy;
}

void EnsureTrailingBackslash(std::string& directory) {
  // The blank test has to come first, since back() on an empty string is undefined.
  if (IsBlank(directory) || directory.back() == '\\') return;
  if (directory.size() < kPathMax) directory.push_back('\\');
}

std::uint8_t MinByte(std::uint8_t a, std::uint8_t b) { return a < b ? a : b; }

}  // namespace parvel
