// Decimal texts of numbers and kilobyte values as the lists show them.
#pragma once

#include <cstdint>
#include <string>

namespace parvel {

// Decimal digits without leading zeros, "-" in front of a negative value.
std::string NumberText(std::int64_t n);
// The same digits appended to `out`, without a text of their own.
void AppendNumberText(std::string& out, std::int64_t n);
// The byte count in kilobytes: b / 1024 when exact, else the integer part of
// b / 1024 + 1 (so -1 gives 0 and -1025 gives 0).
std::int64_t Kilobytes(std::int64_t bytes);

}  // namespace parvel
