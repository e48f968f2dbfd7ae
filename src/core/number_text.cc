/*
 * Writes decimal numbers through a single std::to_chars call in PutNumberText, on which the string
 * and count forms build.
 */
#include "core/number_text.h"

#include <charconv>

namespace parvel {

char* PutNumberText(char* out, std::int64_t n) {
  // The room fits the longest int64_t, so the conversion cannot fail and only the end is taken.
  return std::to_chars(out, out + kNumberTextMost, n).ptr;
}

void AppendNumberText(std::string& out, std::int64_t n) {
  char digits[kNumberTextMost];
  out.append(digits, PutNumberText(digits, n));
}

std::string NumberText(std::int64_t n) {
  std::string text;
  AppendNumberText(text, n);
  return text;
}

std::string CountText(std::int64_t n, std::string_view noun) {
  std::string text = NumberText(n);
  text.push_back(' ');
  text.append(noun);
  if (n != 1) text.push_back('s');
  return text;
}

}  // namespace parvel
