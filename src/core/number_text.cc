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

std::int64_t Kilobytes(std::int64_t bytes) {
  // The integer part of b / 1024 + 1 unless b / 1024 is whole. Division
  // truncates toward zero; for a negative b the sum cannot overflow, and for a
  // positive one the quotient plus one is the same value.
  if (bytes % 1024 == 0) return bytes / 1024;
  if (bytes < 0) return (bytes + 1024) / 1024;
  return bytes / 1024 + 1;
}

}  // namespace parvel
