#include "core/number_text.h"

#include <charconv>

namespace parvel {

void AppendNumberText(std::string& out, std::int64_t n) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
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
