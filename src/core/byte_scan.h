// Finding the first byte below a limit in a run of bytes, sixteen or eight
// bytes at a step: the description files are most of what the lister
// reads, and each of their bytes is looked at to find the control bytes
// that end or leave a line; and the runs of bytes that the escapers of the
// added outputs pass as they are. Inline, as it is called for every line.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/short_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace parvel {

// The index of the first of the `size` bytes at `bytes` whose value is
// below `limit` (1 to 128), or `size` when there is none.
inline std::size_t FindByteBelow(const unsigned char* bytes, std::size_t size,
                                 unsigned char limit) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // A byte is at least `limit` when the larger of it and `limit` is the
  // byte itself.
  const __m128i floor = _mm_set1_epi8(static_cast<char>(limit));
  auto at_least = [&](std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(block, floor), block)));
  };
  // Two blocks at a step, a line's length, with one test for both.
  for (; i + 32 <= size; i += 32) {
    const unsigned below = ~(at_least(i) | at_least(i + 16) << 16);
    if (below != 0) return i + static_cast<std::size_t>(std::countr_zero(below));
  }
  if (i + 16 <= size) {
    const unsigned below = ~at_least(i) & 0xFFFFu;
    if (below != 0) return i + static_cast<std::size_t>(std::countr_zero(below));
    i += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    const std::uint64_t below = kOnes * limit;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      // The high bit of each byte under `limit` (a limit up to 128). A
      // borrow only runs upwards, from a byte that is itself flagged, so
      // the lowest flag marks the first such byte exactly.
      const std::uint64_t flags = (word - below) & ~word & kHighBits;
      if (flags != 0) return i + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
  }
  while (i < size && bytes[i] >= limit) ++i;
  return i;
}

#if defined(__SSE2__)
// The index of the first byte of `size` (at least 16) that `marks(at)`, the
// mask of the sixteen bytes from `at`, marks, or `size` when none is: the
// blocks in turn, and a last one that ends at the end. What that shares
// with the block before was not marked, so its first mark is the first.
template <class Marks>
inline std::size_t FirstMarkedInBlocks(std::size_t size, Marks marks) {
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    if (unsigned found = marks(i); found != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  if (i == size) return size;
  const unsigned found = marks(size - 16);
  return found == 0 ? size : size - 16 + static_cast<std::size_t>(std::countr_zero(found));
}
#endif

// The bytes that an escaper lets pass as they are: printable ASCII (32 to
// 126) but for the few `Special` ones its output gives a meaning. A run of
// them is found sixteen bytes at a step.
template <char... Special>
struct PrintableBut {
  static constexpr bool Holds(unsigned char byte) {
    return byte >= 32 && byte < 127 && ((byte != static_cast<unsigned char>(Special)) && ...);
  }

  // The length of the run of such bytes that `bytes` begins with.
  static std::size_t Run(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Compared as signed bytes, every byte of the upper half lies below 32.
    const __m128i floor = _mm_set1_epi8(32);
    const __m128i ceiling = _mm_set1_epi8(126);
    auto stops_in = [&](const unsigned char* from) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      __m128i stops = _mm_or_si128(_mm_cmplt_epi8(block, floor), _mm_cmpgt_epi8(block, ceiling));
      ((stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, _mm_set1_epi8(Special)))), ...);
      return static_cast<unsigned>(_mm_movemask_epi8(stops));
    };
    if (size >= 16) {
      return FirstMarkedInBlocks(size, [&](std::size_t at) { return stops_in(bytes + at); });
    }
    // A shorter text (a file's name, most words) as one block, filled up
    // with a byte that passes.
    unsigned char block[16];
    std::memset(block, 'a', sizeof block);
    CopyShortBytes(reinterpret_cast<char*>(block), reinterpret_cast<const char*>(bytes), size);
    const unsigned found = stops_in(block);
    return found == 0 ? size : static_cast<std::size_t>(std::countr_zero(found));
#endif
    while (i < size && Holds(bytes[i])) ++i;
    return i;
  }
};

}  // namespace parvel
