// Copies of a few dozen bytes, as the lines of a list are: in copies of
// fixed size, which the compiler makes without a call. Most lines are
// short, and a list has millions of them.
#pragma once

#include <cstddef>
#include <cstring>

namespace parvel {

inline void CopyShortBytes(char* to, const char* from, std::size_t size) {
  if (size > 64) {
    // Sixteen bytes at a step, the last step ending at the end.
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size > 32) {
    // Two steps from the start and two to the end, which may overlap.
    std::memcpy(to, from, 16);
    std::memcpy(to + 16, from + 16, 16);
    std::memcpy(to + size - 32, from + size - 32, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
  }
}

}  // namespace parvel
