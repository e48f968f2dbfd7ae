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

}  // namespace parvel
